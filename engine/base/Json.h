#pragma once
#include <string>

#include <picojson.h>
#include <rapidjson/document.h>

namespace engine {

// The one way a JSON text is read, whichever library the caller works with. Neither form throws:
// a text that is no JSON, nests too deep, holds a number no double can take or runs out of memory
// gives false, and the caller treats that as its ordinary parse error. RapidJSON parses
// iteratively (no stack overflow on deep nesting); picojson stops at its depth limit.
bool parseJson(const std::string& text, rapidjson::Document& doc);
bool parseJson(const std::string& text, picojson::value& out);

}  // namespace engine
