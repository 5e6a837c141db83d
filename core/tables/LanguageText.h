#pragma once
// Texts of the language table for what the game shows the player (toasts, dialogs, labels).
//
//   UIManager::ShowTip(LanguageText(29949));   // "" and one gated error line when the row is missing
//
// A missing row gives "" and a gated error line instead of an error, so a text gap in the content
// (the table comes with the downloaded content) never stops a toast or a dialog.
#include <string>

// The Chinese text of language row `id`, "" when the row is missing.
std::string LanguageText(int id);
// Whether the language table has row `id`.
bool HasLanguageText(int id);
