/*
 * Copies, converts and compares tagged values. The type tag picks which field counts, with
 * booleans kept as 0 or 1 in the integer field. Scalar conversions fall back to a default when the
 * type does not fit, while the mutable container getters change the value itself to the requested
 * type.
 */
#include "engine/base/Value.h"

#include <climits>
#include <cstdlib>

namespace engine {

const Value Value::Null;

// Copying the shared pointers alone would share the containers; copying their contents runs this
// constructor again for each nested value.
Value::Value(const Value& o)
    : type_(o.type_),
      int_(o.int_),
      double_(o.double_),
      string_(o.string_),
      vector_(o.vector_ ? std::make_shared<ValueVector>(*o.vector_) : nullptr),
      map_(o.map_ ? std::make_shared<ValueMap>(*o.map_) : nullptr) {}

Value& Value::operator=(const Value& o) {
    if (this != &o) {
        // Copying first keeps the source alive when it sits inside this value's own array or map,
        // which the move then releases.
        Value copy(o);
        *this = std::move(copy);
    }
    return *this;
}

bool Value::asBool() const {
    switch (type_) {
    case Type::BOOLEAN:
    case Type::INTEGER: return int_ != 0;
    case Type::DOUBLE: return double_ != 0;
    // The match is exact, so "TRUE" and "yes" are false.
    case Type::STRING: return string_ == "true" || string_ == "1" || string_ == "YES";
    default: return false;
    }
}

long long Value::asInt64() const {
    switch (type_) {
    case Type::BOOLEAN:
    case Type::INTEGER: return int_;
    case Type::DOUBLE:
        // A file's real may be 1e999 or nan: past the range it stops at the end, nan is 0.
        if (double_ != double_) return 0;
        // The bound is 2^63, which a double holds exactly, unlike LLONG_MAX; casting a double at
        // or beyond it is undefined.
        if (double_ >= 9223372036854775808.0) return LLONG_MAX;
        if (double_ <= -9223372036854775808.0) return LLONG_MIN;
        return static_cast<long long>(double_);
    // Reads the leading decimal digits: "12abc" gives 12, "abc" gives 0.
    case Type::STRING: return std::strtoll(string_.c_str(), nullptr, 10);
    default: return 0;
    }
}

int Value::asInt() const {
    const long long v = asInt64();
    // Clamps instead of wrapping: 3000000000 becomes 2147483647.
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

double Value::asDouble() const {
    switch (type_) {
    case Type::BOOLEAN:
    case Type::INTEGER: return static_cast<double>(int_);
    case Type::DOUBLE: return double_;
    case Type::STRING: return std::strtod(string_.c_str(), nullptr);
    default: return 0;
    }
}

std::string Value::asString() const {
    switch (type_) {
    case Type::BOOLEAN: return int_ ? "true" : "false";
    case Type::INTEGER: return std::to_string(int_);
    case Type::DOUBLE: {
        // Gives six decimals, so 0.5 becomes "0.500000".
        std::string s = std::to_string(double_);
        return s;
    }
    case Type::STRING: return string_;
    default: return "";
    }
}

namespace {
ValueVector& emptyVector() {
    static ValueVector v;
    v.clear();
    return v;
}
ValueMap& emptyMap() {
    static ValueMap m;
    m.clear();
    return m;
}
}  // namespace

const ValueVector& Value::asValueVector() const { return vector_ ? *vector_ : emptyVector(); }
const ValueMap& Value::asValueMap() const { return map_ ? *map_ : emptyMap(); }

// Calling this on another type discards the old content and leaves an empty array.
ValueVector& Value::asValueVector() {
    if (type_ != Type::VECTOR) {
        *this = Value(ValueVector{});
    }
    return *vector_;
}

ValueMap& Value::asValueMap() {
    if (type_ != Type::MAP) {
        *this = Value(ValueMap{});
    }
    return *map_;
}

bool Value::operator==(const Value& o) const {
    // No conversion takes place: integer 1 and real 1.0 are unequal.
    if (type_ != o.type_) return false;
    switch (type_) {
    case Type::NONE: return true;
    case Type::BOOLEAN:
    case Type::INTEGER: return int_ == o.int_;
    case Type::DOUBLE: return double_ == o.double_;
    case Type::STRING: return string_ == o.string_;
    case Type::VECTOR: return *vector_ == *o.vector_;
    case Type::MAP: return *map_ == *o.map_;
    }
    return false;
}

}  // namespace engine
