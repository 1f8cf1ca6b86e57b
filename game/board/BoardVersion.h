// The board's version: a count of the changes to what the automatic merge groups by (each cell's
// pet and busy flag, the dragged cell, the list of cells). Whatever is computed from those keeps
// the version it was computed at and is computed again only once the version moved on.
#pragma once

#include <cstdint>
#include <type_traits>

class BoardVersion {
public:
    std::uint64_t value() const { return value_; }
    void bump() { ++value_; }

private:
    std::uint64_t value_ = 0;
};

// A board value read like the value itself, whose every change bumps the board's version.
// Assigning the value it already holds is no change. Not copied or moved as a whole: assigning
// one to another copies the value only, so the version stays the one of the board it belongs to.
template <class T>
class BoardTracked {
public:
    BoardTracked(T value, BoardVersion& version) : value_(value), version_(&version) {}
    BoardTracked(const BoardTracked&) = delete;

    BoardTracked& operator=(T value) {
        if (value != value_) {
            value_ = value;
            version_->bump();
        }
        return *this;
    }
    BoardTracked& operator=(const BoardTracked& other) { return *this = other.value_; }

    operator T() const { return value_; }
    T operator->() const requires std::is_pointer_v<T> { return value_; }

private:
    T value_;
    BoardVersion* version_;
};
