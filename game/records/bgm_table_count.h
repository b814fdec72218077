// The number of entries of the database's Bgm table, which the system data
// checks its music against.
#pragma once

#include <cstddef>
#include <functional>

std::size_t BgmTableCount();

// Where the count comes from; the program's database sets it once it exists.
void SetBgmTableCountSource(std::function<std::size_t()> source);
