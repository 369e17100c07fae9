#pragma once
// Registers the effects library's component types with the content loader.
namespace sv {
void RegisterFxTypes();
}  // namespace sv
