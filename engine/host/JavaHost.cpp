/*
 * Keeps the one host the program calls Java through and formats call arguments for log lines. A
 * logging host is created on first use if none was installed.
 */
#include "engine/host/JavaHost.h"

#include "engine/base/Log.h"
#include "engine/host/LoggingJavaHost.h"

namespace qm {
namespace {

std::unique_ptr<JavaHost>& installed() {
    static std::unique_ptr<JavaHost> host;
    return host;
}

std::string describe(const JavaArg& arg) {
    if (const auto* s = std::get_if<std::string>(&arg)) {
        return "\"" + *s + "\"";
    }
    if (const auto* i = std::get_if<int>(&arg)) {
        return std::to_string(*i);
    }
    if (const auto* f = std::get_if<float>(&arg)) {
        return format("%g", static_cast<double>(*f));
    }
    return std::get<bool>(arg) ? "true" : "false";
}

}  // namespace

std::string describeJavaArgs(const std::vector<JavaArg>& args) {
    std::string out;
    for (const auto& arg : args) {
        // Works as a first-argument test because describe never returns an empty string: even ""
        // comes back as two quotes.
        if (!out.empty()) {
            out += ", ";
        }
        out += describe(arg);
    }
    return out;
}

JavaHost& JavaHost::shared() {
    auto& host = installed();
    if (!host) {
        host = std::make_unique<LoggingJavaHost>();
    }
    return *host;
}

void JavaHost::install(std::unique_ptr<JavaHost> host) {
    // Destroys the previous host, so references taken from shared() earlier must not be used
    // afterwards. Installing null makes the next shared() create a logging host.
    installed() = std::move(host);
}

}  // namespace qm
