#pragma once
// What the processor offers beyond the instruction set the engine is built
// for: loops over every vertex take a wider path where it is there.

// Whether the processor has AVX2 (four doubles per instruction). Asked of
// the processor once.
bool KCPProcessorHasAvx2();
