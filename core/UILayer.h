#pragma once
// The five drawing layers of the interface root; later layers draw above earlier ones.
#include <cstdint>

enum class UILayer : int32_t { Scene = 0, UIView = 1, UIDialogue = 2, UITip = 3, UIGuide = 4 };
