#pragma once
// Shortest decimal text that reads back to the same value ("1.5", "0.68", "1e-05"), used by log lines,
// the event trace and the save file.
#include <string>

std::string FloatToText(float value);
std::string DoubleToText(double value);
