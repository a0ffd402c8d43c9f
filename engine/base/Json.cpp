#include "engine/base/Json.h"

#include <exception>

namespace engine {

bool parseJson(const std::string& text, rapidjson::Document& doc) {
    try {
        doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    } catch (const std::exception&) {
        doc.SetNull();
        return false;
    }
    return !doc.HasParseError();
}

bool parseJson(const std::string& text, picojson::value& out) {
    try {
        std::string error;
        picojson::value parsed;
        picojson::parse(parsed, text.begin(), text.end(), &error);
        if (!error.empty()) return false;
        out.swap(parsed);
        return true;
    } catch (const std::exception&) {
        // picojson throws on a number outside a double's range (1e999) and on allocation failure.
        return false;
    }
}

}  // namespace engine
