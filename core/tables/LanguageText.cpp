/*
 * Both functions scan the rows in file order instead of calling GetData, which throws for an
 * absent id; among duplicate ids the first row wins.
 */
#include "core/tables/LanguageText.h"

#include "core/Utils.h"
#include "core/tables/JsonManager.h"

bool HasLanguageText(int id) {
  for (const LanguageData& row : JsonManager::Instance()->languageTable()->Datas())
    if (row.index == id) return true;
  return false;
}

std::string LanguageText(int id) {
  for (const LanguageData& row : JsonManager::Instance()->languageTable()->Datas())
    if (row.index == id) return row.cn;
  Utils::LogError("languageTable未正确配置index" + std::to_string(id));
  return {};
}
