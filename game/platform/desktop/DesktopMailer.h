#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "engine/host/ProgramLauncher.h"

namespace qm {

// Opens a mail to the support address in the desktop's mail handler (xdg-open on Linux): the handler
// gets one argument, a mailto: URL whose address, subject and body are percent-encoded.
class DesktopMailer {
public:
    DesktopMailer(std::string handler, std::string address)
        : handler_(std::move(handler)), address_(std::move(address)) {}

    // False, with a log line, when there is no handler to start.
    bool open(const std::string& subject, const std::string& body);
    // Waits for the handlers started so far to end.
    void waitForHandlers() { launcher_.waitForAll(); }

    // "mailto:<address>?subject=<subject>&body=<body>".
    static std::string mailtoUrl(std::string_view address, std::string_view subject, std::string_view body);
    // Every byte but the unreserved characters (letters, digits, "-._~") and those in keep, as %XX.
    static std::string percentEncoded(std::string_view text, std::string_view keep = {});

private:
    std::string handler_;
    std::string address_;
    ProgramLauncher launcher_;
};

}  // namespace qm
