#pragma once
// Kinds of story command rows ("SI-Function" column `function`), one command class each (see
// FunctionFactory). 0 is not a kind: it is what AvgManager::fType holds before any command ran.
#include <cstdint>
#include <string>

enum class FunctionType : int32_t {
  None = 0,
  Animation = 101,
  Dialogue = 102,
  Tip = 103,
  Story = 104,
  Task = 105,
  Audio = 106,
  Delay = 107,
  Guide = 108,
  ChapterEnd = 109,
  NoSave = 110,
  GetItem = 111,
  DeleteItem = 112,
  OS = 113,
  ActiveItem = 121,
  InActiveItem = 122,
  ConditionJudge = 123,
  SceneLoad = 131,
  NearScene = 132,
  MiniGame = 133,
  Move = 134,
  NearSceneLoad = 135,
  PreLoadScenePanel = 136,
  ScreenFade = 137,
  Color = 141,
  Return = 142,
  GameViev = 143,
  GorogoaDialogue = 144,
  Gorogoa = 145,
  GorogoaGuide = 146,
  OpenIOSComment = 147,
  ShowInnerADTip = 148,
  ShowInnerAD = 149,
};

// Whether the number is one of the 32 kinds above.
bool IsFunctionType(int value);
// The enumerator name ("SceneLoad"), or the decimal value for anything else.
std::string FunctionTypeName(FunctionType type);
