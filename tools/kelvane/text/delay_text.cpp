#include "text/delay_text.h"

#include "cli_error.h"

namespace kelvane::cli {

namespace {

constexpr int64_t kLimitMs = 86400000;

bool Digits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

[[noreturn]] void Refuse(const std::string& text) {
    throw CliError("invalid delay \"" + text + "\" (milliseconds as 250 or -200ms, or seconds as 1.5s)");
}

}  // namespace

int64_t ParseDelayMs(const std::string& text) {
    std::string body = text;
    int64_t sign = 1;
    if (!body.empty() && (body[0] == '-' || body[0] == '+')) {
        sign = body[0] == '-' ? -1 : 1;
        body.erase(0, 1);
    }
    int64_t ms = 0;
    auto number = [&](const std::string& digits) {
        // Longer runs of digits are beyond the limit anyway.
        if (!Digits(digits) || digits.size() > 9) Refuse(text);
        return static_cast<int64_t>(std::stoll(digits));
    };
    if (body.size() > 2 && body.compare(body.size() - 2, 2, "ms") == 0) {
        ms = number(body.substr(0, body.size() - 2));
    } else if (body.size() > 1 && body.back() == 's') {
        const std::string seconds = body.substr(0, body.size() - 1);
        const size_t point = seconds.find('.');
        const std::string whole = seconds.substr(0, point);
        std::string fraction = point == std::string::npos ? "" : seconds.substr(point + 1);
        if (point != std::string::npos && (fraction.empty() || fraction.size() > 3)) Refuse(text);
        fraction.resize(3, '0');
        ms = (whole.empty() && point != std::string::npos ? 0 : number(whole)) * 1000 + number(fraction);
    } else {
        ms = number(body);
    }
    if (ms > kLimitMs) Refuse(text);
    return sign * ms;
}

}  // namespace kelvane::cli
