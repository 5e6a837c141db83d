/*
 * Types a caption into one or two text columns and signals when it is finished. ShowDialogue looks
 * the caption up in the dialogue and language tables, splits it into tex1 and tex2 and starts the
 * typing tween, whose completion either ends the caption or starts the second column. SkipDialogue
 * uses what the last ShowDialogue left in tex1, tex2 and characters_ to put up the full text.
 * Typing that runs to its end and skipping both set bFunctionOver.
 */
#include "ui/views/GorogoaTextBox.h"

#include "core/ContentError.h"
#include "core/EventCenter.h"
#include "core/Extension.h"
#include "core/tables/JsonManager.h"
#include "engine/platform/log.h"
#include "engine/platform/quote.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/rich_text.h"
#include "story/AvgManager.h"

namespace {

void setSize(const engine::Handle<engine::GameObject>& o, engine::Vec2 size) {
  if (engine::GameObject* g = o.get()) g->transform().sizeDelta = size;
}

// The caption's characters (UTF-16 code units, a surrogate pair counting as one), brackets turned.
std::vector<std::u16string> captionCharacters(const std::string& text) {
  std::u16string units = engine::toUtf16(text);
  std::vector<std::u16string> out;
  for (size_t i = 0; i < units.size(); ++i) {
    char16_t c = units[i];
    // Counting whole characters keeps the column split from cutting a surrogate pair in two. The
    // extra ++i steps over the second half of the pair; an unpaired surrogate falls through and
    // counts as one character.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      out.push_back(units.substr(i, 2));
      ++i;
      continue;
    }
    if (c == u'\u300A') c = u'\uFE3D';  // 《 -> ︽
    else if (c == u'\u300B') c = u'\uFE3E';  // 》 -> ︾
    out.push_back(std::u16string(1, c));
  }
  return out;
}

}  // namespace

void GorogoaTextBox::reflect(engine::Reflector& r) {
  ViewBase::reflect(r);
  r.field("dialogueText", dialogueText);
  r.field("dialogueText2", dialogueText2);
  r.field("tex", tex);
  r.field("bg", bg);
}

void GorogoaTextBox::awake() {
  EventCenter::AddEventListener(CustomType::Avg_GorogoaDialogue, this, &GorogoaTextBox::ShowDialogue);
  EventCenter::AddEventListener(CustomType::Skip_Avg_GorogoaDialogue, this, &GorogoaTextBox::SkipDialogue);
}

void GorogoaTextBox::onEnable() {
  // An earlier caption may have left the box at two columns, so each showing starts from the
  // one-column layout.
  showSecondColumn(false);
  oneColumnSize();
}

void GorogoaTextBox::onDestroy() {
  EventCenter::RemoveListenersOf(this);
}

void GorogoaTextBox::oneColumnSize() {
  setSize(bg, {600, 90});
  setSize(tex, {35, 500});
}

void GorogoaTextBox::twoColumnSize() {
  setSize(bg, {600, 130});
  setSize(tex, {70, 500});
}

void GorogoaTextBox::showSecondColumn(bool shown) {
  if (engine::Text* t = dialogueText2.get()) t->gameObject()->setActive(shown);
}

// The table cell may come from a downloaded configuration: a position that does not read leaves
// the box where it is.
void GorogoaTextBox::movePosition(const std::string& pos) {
  if (pos == "0") return;
  try {
    std::vector<std::string> parts = Extension::ParseString2List(pos);
    if (parts.size() < 2) throw FormatError("two numbers expected");
    // Both numbers are parsed before the position is written, so a bad second one cannot leave the
    // box half moved.
    const int x = Extension::ParseInt(parts[0]);
    const int y = Extension::ParseInt(parts[1]);
    gameObject()->transform().localPosition = {static_cast<float>(x), static_cast<float>(y), 0};
  } catch (const ContentError& e) {
    engine::log::warning("GorogoaTextBox: caption position " + engine::quoted(pos) + " is not \"x,y\" (" + e.what() +
                             "); the box stays where it is",
                         gameObject()->path());
  }
}

void GorogoaTextBox::ShowDialogue(int dialogueIndex, const std::string& pos) {
  engine::Text* first = dialogueText.get();
  engine::Text* second = dialogueText2.get();
  if (first) first->text.clear();
  if (second) second->text.clear();
  tex1.clear();
  tex2.clear();
  movePosition(pos);
  oneColumnSize();
  showSecondColumn(false);

  const DialogueData& row = JsonManager::Instance()->dialogueTable()->GetData(dialogueIndex);
  currentDialogueText = JsonManager::Instance()->languageTable()->GetData(row.content).cn;
  const std::vector<std::u16string> chars = captionCharacters(currentDialogueText);
  characters_ = chars.size();
  std::u16string a, b;
  // Twenty characters give 15 in tex1, typed in 1.5 s, and 5 in tex2, typed in 0.5 s; exactly 15
  // leave tex2 empty and need no second tween.
  for (size_t i = 0; i < chars.size(); ++i) (i < kColumnCharacters ? a : b) += chars[i];
  tex1 = engine::toUtf8(a);
  tex2 = engine::toUtf8(b);

  // Left running, the previous caption's tween would go on writing into the same column, and its
  // completion could open a second column for the new text.
  currentTween.kill();
  if (!first) return;
  auto done = [] { AvgManager::Instance()->bFunctionOver = true; };
  const float firstSeconds = static_cast<float>(std::min(characters_, kColumnCharacters)) * kSecondsPerCharacter;
  currentTween = engine::tween::typeText(first, tex1, firstSeconds, true, false).ease(engine::tween::Ease::Linear).link(this);
  if (characters_ <= kColumnCharacters) {
    currentTween.onComplete(done);
    return;
  }
  // Runs when the first column is full. currentTween is replaced by the second tween so that
  // SkipDialogue and the next ShowDialogue can stop that one too. Without a second text object the
  // caption still counts as finished.
  currentTween.onComplete([this, done] {
    twoColumnSize();
    showSecondColumn(true);
    engine::Text* column = dialogueText2.get();
    if (!column) {
      done();
      return;
    }
    const float seconds = static_cast<float>(characters_ - kColumnCharacters) * kSecondsPerCharacter;
    currentTween =
        engine::tween::typeText(column, tex2, seconds, true, false).ease(engine::tween::Ease::Linear).link(this).onComplete(done);
  });
}

void GorogoaTextBox::SkipDialogue() {
  // Stopped without completing, so a pending second column is never started.
  currentTween.kill();
  engine::Text* first = dialogueText.get();
  if (first) first->text = tex1;
  // The same limit as in ShowDialogue decides the layout, so a skip during the first column
  // already shows both.
  if (characters_ > kColumnCharacters) {
    if (engine::Text* second = dialogueText2.get()) second->text = tex2;
    twoColumnSize();
    showSecondColumn(true);
  } else {
    oneColumnSize();
    showSecondColumn(false);
  }
  AvgManager::Instance()->bFunctionOver = true;
}
