#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::map<std::string, Value>;

// A property-list value: null, bool, integer, real, string, array or dictionary.
class Value {
public:
    enum class Type { NONE, BOOLEAN, INTEGER, DOUBLE, STRING, VECTOR, MAP };

    Value() = default;
    explicit Value(bool v) : type_(Type::BOOLEAN), int_(v ? 1 : 0) {}
    explicit Value(int v) : type_(Type::INTEGER), int_(v) {}
    explicit Value(long long v) : type_(Type::INTEGER), int_(v) {}
    explicit Value(double v) : type_(Type::DOUBLE), double_(v) {}
    explicit Value(float v) : type_(Type::DOUBLE), double_(v) {}
    explicit Value(const char* v) : type_(Type::STRING), string_(v ? v : "") {}
    explicit Value(std::string v) : type_(Type::STRING), string_(std::move(v)) {}
    explicit Value(ValueVector v) : type_(Type::VECTOR), vector_(std::make_shared<ValueVector>(std::move(v))) {}
    explicit Value(ValueMap v) : type_(Type::MAP), map_(std::make_shared<ValueMap>(std::move(v))) {}

    // Copies are deep: changing a copy's array or map leaves the original alone.
    Value(const Value& o);
    Value& operator=(const Value& o);
    Value(Value&&) noexcept = default;
    Value& operator=(Value&&) noexcept = default;

    Type getType() const { return type_; }
    bool isNull() const { return type_ == Type::NONE; }

    // Conversions as a plist reader expects: numbers and numeric strings convert, others give defaults.
    bool asBool() const;
    int asInt() const;
    long long asInt64() const;
    double asDouble() const;
    float asFloat() const { return static_cast<float>(asDouble()); }
    std::string asString() const;
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    ValueVector& asValueVector();
    ValueMap& asValueMap();

    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }

    static const Value Null;

private:
    Type type_ = Type::NONE;
    long long int_ = 0;
    double double_ = 0;
    std::string string_;
    // Held by pointer because the element types are incomplete here.
    std::shared_ptr<ValueVector> vector_;
    std::shared_ptr<ValueMap> map_;
};

}  // namespace engine
