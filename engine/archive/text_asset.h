#pragma once
// A text read from an archive entry (a content table, a document), under the entry's file name
// without its extension, in the case the entry has.
#include <memory>
#include <string>

namespace engine {

class TextAsset {
 public:
  TextAsset(std::string name, std::string text) : name_(std::move(name)), text_(std::move(text)) {}
  const std::string& name() const { return name_; }
  const std::string& text() const { return text_; }

 private:
  std::string name_;
  std::string text_;
};
using TextAssetPtr = std::shared_ptr<TextAsset>;

}  // namespace engine
