// The catalogue of `kelvane info` as text for people and as JSON.
#pragma once

#include "input/catalogue.h"

#include <nlohmann/json.hpp>

#include <string>

namespace kelvane::cli {

std::string InfoText(const Catalogue& catalogue);

// The same content with the raw values of the records beside the readable ones.
nlohmann::json InfoJson(const Catalogue& catalogue);

// "S_OK", "E_SCAN_INCOMPLETE", ... or "0xXXXXXXXX".
std::string ResultName(HRESULT result);

}  // namespace kelvane::cli
