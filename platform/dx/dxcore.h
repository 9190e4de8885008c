#pragma once
// The suite's core unit: the library's start and end. Starts are counted: only the end that
// balances the first start releases what the library holds (the replaced resource strings), so a
// program that starts it twice and ends it once keeps the library running, harmlessly.

namespace Dxcore
{
void dxInitialize();
// Without a start to balance, nothing happens.
void dxFinalize();
} // namespace Dxcore

using Dxcore::dxFinalize;
using Dxcore::dxInitialize;

namespace pal
{
// Starts not yet balanced by an end.
int DxInitializeCount();
} // namespace pal
