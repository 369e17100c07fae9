#pragma once
// The reflection tables (engine/core/type_info.h) with the JSON library, for
// code that reads, writes or inspects field values.
#include <nlohmann/json.hpp>

#include "engine/core/type_info.h"
