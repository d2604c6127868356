#pragma once
// The drivers a map control makes available when it is constructed.

// Registers each built-in driver whose name no registered driver bears yet,
// in the order the engine has always used.
void registerDefaultDrivers();
