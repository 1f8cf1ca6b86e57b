#pragma once

#include "engine/scene/Node.h"
