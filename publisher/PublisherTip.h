#pragma once
// The publisher layer's one-line toasts go through the interface shell's toast hook
// (LayerHooks::showTip). Without a shell installed the text goes to the error log.
#include <string>

void ShowPublisherTip(const std::string& text);
