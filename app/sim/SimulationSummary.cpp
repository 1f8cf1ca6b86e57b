#include "app/sim/SimulationSummary.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<Milestone::Kind, const char*>, 3> kKindNames = {{
    {Milestone::Kind::Level, "level"},
    {Milestone::Kind::Pet, "pet"},
    {Milestone::Kind::Tiles, "tiles"},
}};

}  // namespace

const char* milestoneKindName(Milestone::Kind kind) {
    for (const auto& [known, name] : kKindNames) {
        if (known == kind) {
            return name;
        }
    }
    return "";
}

std::optional<Milestone::Kind> milestoneKindNamed(const std::string& name) {
    for (const auto& [kind, known] : kKindNames) {
        if (name == known) {
            return kind;
        }
    }
    return std::nullopt;
}
