// A 128-bit unsigned integer, for the high half of 64-bit products.
#pragma once

__extension__ typedef unsigned __int128 Uint128;
