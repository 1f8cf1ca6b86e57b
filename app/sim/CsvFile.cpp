/*
 * Writes lines of text to a file the object owns, remembering failures until it is closed.
 */
#include "app/sim/CsvFile.h"

bool CsvFile::open(const std::string& path, const std::string& header) {
    file_.reset(std::fopen(path.c_str(), "w"));
    row(header);
    return file_ != nullptr;
}

void CsvFile::row(const std::string& line) {
    if (file_) {
        std::fputs(line.c_str(), file_.get());
        std::fputc('\n', file_.get());
    }
}

bool CsvFile::close() {
    if (!file_) {
        return true;
    }
    // Read before fclose, which ends the stream. release() gives up ownership first, so the
    // deleter cannot close it again; fclose flushes buffered rows, so its result counts too.
    const bool written = std::ferror(file_.get()) == 0;
    return std::fclose(file_.release()) == 0 && written;
}
