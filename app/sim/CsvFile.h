#pragma once

#include <cstdio>
#include <memory>
#include <string>

// A CSV the simulator writes row by row as the run goes: nothing is held back in memory.
class CsvFile {
public:
    // Starts the file with its header; false when it cannot be written.
    bool open(const std::string& path, const std::string& header);
    bool isOpen() const { return file_ != nullptr; }
    // One line; nothing when the file is not open.
    void row(const std::string& line);
    // Ends the file; false when a row could not be written.
    bool close();

private:
    struct CloseFile {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, CloseFile> file_;
};
