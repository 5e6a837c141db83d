// Reading all sixteen content tables of a 10,000-row content set into rows, against a bare
// nlohmann::json::parse of the same texts (the goal is under 1.5 times the bare parse).
//   bench_tables
#include <benchmark/benchmark.h>

#include <map>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "core/tables/JsonManager.h"
#include "engine/core/world.h"

namespace {

// Roughly the shape of real content: ids, list cells as texts, a few decimals and long texts.
std::map<std::string, std::string> makeContent(int rowsTotal) {
  // The fixed seed repeats the same draws on each run with a given standard library, so timings
  // stay comparable. The generator is shared by the whole set: reordering the names or adding a
  // draw changes the values that follow.
  std::mt19937 rng(7);
  // Gives a number from 0 to hi inclusive as text, which the rows below place either bare, as a
  // JSON number, or inside quotes, as a string.
  auto n = [&](int hi) { return std::to_string(std::uniform_int_distribution<int>(0, hi)(rng)); };
  // Carries its own quotes, so it must be inserted where a whole JSON value goes, giving a cell
  // such as "12,345".
  auto list = [&] { return "\"" + n(900) + "," + n(900) + "\""; };
  // These are the keys the text source is asked for, and they also select the row shape below. A
  // name without a branch of its own falls into the last else, which is meant for game010.
  const std::vector<std::string> names = {"chapter", "SI-Function", "SI-Interact", "SceneItem", "Task", "Scene",
                                          "language", "dialog", "item", "Tip", "Sc-Interact", "MiniGame",
                                          "Sc-Audio", "paper", "book", "game010"};
  // 10,000 / 16 = 625 rows per table with no remainder. A total that 16 doesn't divide is rounded
  // down, so 10,010 would still give 10,000 rows.
  const int per = rowsTotal / static_cast<int>(names.size());
  std::map<std::string, std::string> out;
  for (const std::string& name : names) {
    std::string t = "[\n";
    for (int i = 1; i <= per; ++i) {
      const std::string id = std::to_string(i);
      std::string row;
      // The branches write the fields without the enclosing braces, which are added once after the
      // chain.
      if (name == "chapter") row = R"("index":)" + id + R"(,"name":")" + n(999) + R"(","title":")" + n(999) + R"(","beginning":"B","ending":"E","firstScene":)" + n(999) + R"(,"firstTip":)" + n(99) + R"(,"next":1)";
      else if (name == "SI-Function") row = R"("index":)" + id + R"(,"function":)" + n(149) + R"(,"para1":")" + n(999) + R"(","para2":0.5,"para3":"1,1,1,1","para4":"","next":)" + n(9999) + R"(,"audio1":"click","audio2":"")";
      else if (name == "SI-Interact") row = R"("index":)" + id + R"(,"sceneItem":)" + n(999) + R"(,"needTask":)" + list() + R"(,"needItem":0,"function":)" + n(9999) + R"(,"finishTask":"","finishPrompt":"")";
      else if (name == "SceneItem") row = R"("index":)" + id + R"(,"scene":)" + n(999) + R"(,"path":"Root/Child/Item)" + id + R"(","enable":3,"task1":-1,"time1":0.5,"task2":-1,"time2":1,"first":0,"firstFunc":0,"otherFunc":)" + n(9999);
      else if (name == "Task") row = R"("index":)" + id + R"(,"desc":"任务描述)" + id + R"(")";
      else if (name == "Scene") row = R"("index":)" + id + R"(,"path":"Scene)" + id + R"(","type":)" + n(6) + R"(,"parent":0,"desc":"场景","destory":")" + (i % 5 == 0 ? n(999) : "") + R"(","audio":"BGM-1","exit":"","node":"a,b")";
      else if (name == "language") row = R"("index":)" + id + R"(,"cn":"这是一段相当长的中文文本，用来模拟游戏中的对话与提示内容。)" + id + R"(","en":"An English text of moderate length for row )" + id + R"(")";
      else if (name == "dialog") row = R"("index":)" + id + R"(,"next":0,"branch":[],"oneTime":0,"name":)" + n(999) + R"(,"namePos":0,"img":)" + n(99) + R"(,"pos":1,"content":)" + n(9999) + R"(,"dubbing":)" + n(99999) + R"(,"func":0)";
      else if (name == "item") row = R"("index":)" + id + R"(,"name":"物品)" + id + R"(","icon":)" + n(999) + R"(,"idxName":0,"idxTips1":)" + n(999) + R"(,"idxTips2":)" + n(999);
      else if (name == "Tip") row = R"("index":)" + id + R"(,"chapters":1,"content":)" + n(99) + R"(,"msg":)" + n(999) + R"(,"next":)" + (i == per ? "-1" : std::to_string(i + 1)) + R"(,"m_state":0,"isfinish":false)";
      else if (name == "Sc-Interact") row = R"("index":)" + id + R"(,"scene":)" + n(999) + R"(,"needTaskT":"0","needTaskF":"","function":)" + n(9999) + R"(,"finishTask":"","finishPrompt":"")";
      else if (name == "MiniGame") row = R"("index":)" + id + R"(,"desc":"","skip":1,"reset":1,"autoReset":0,"autoQuit":0,"detail":0,"startTask":"","needTask":)" + list() + R"(,"dialog":0,"start":0,"finishTask":)" + list() + R"(,"finishTip":"","take":"","give":"","next":0)";
      else if (name == "Sc-Audio") row = R"("index":)" + id + R"(,"scene":)" + n(999) + R"(,"taskTrue":"0","taskFalse":"","audio":"BGM-2")";
      else if (name == "paper") row = R"("index":)" + id + R"(,"type":0,"path":"front","sceneId":)" + n(999) + R"(,"languageId":)" + n(999);
      else if (name == "book") row = R"("index":)" + id + R"(,"book":)" + n(7) + R"(,"page":)" + n(20) + R"(,"path":"","needTask":"","finishTask":"","languageId":0,"finishTip":"")";
      else row = R"("index":)" + id + R"(,"type":)" + n(12) + R"(,"value":)" + n(11) + R"(,"int1":)" + n(13) + R"(,"int2":)" + n(13);
      // JSON allows no comma after the last element, so row 625 closes with a bare newline.
      t += "  {" + row + "}" + (i == per ? "\n" : ",\n");
    }
    out[name] = t + "]";
  }
  return out;
}

// Generated on the first call and kept until the program ends, so both benchmarks read identical
// texts and later calls cost no generation.
const std::map<std::string, std::string>& content() {
  static const auto c = makeContent(10000);
  return c;
}

void BM_BareJsonParse(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) {
    for (const auto& [name, text] : content()) {
      // The document is destroyed at the end of each pass through the loop body, so freeing its
      // tree is timed along with the parse.
      auto doc = nlohmann::json::parse(text);
      benchmark::DoNotOptimize(doc);
      bytes += text.size();
    }
  }
  // One iteration covers the whole content set, and bytes has been summed over the iterations, so
  // it needs no multiplying here.
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_BareJsonParse)->Unit(benchmark::kMillisecond);

void BM_LoadAndConvertAllTables(benchmark::State& state) {
  engine::World world;
  // Serves the tables from memory instead of files. A hit returns a copy of the text, while the
  // bare parse reads the stored string in place; an unknown name returns nullopt.
  JsonParse::SetTextSource([](const std::string& name) -> std::optional<std::string> {
    auto it = content().find(name);
    if (it == content().end()) return std::nullopt;
    return it->second;
  });
  JsonManager* m = JsonManager::Instance();
  size_t rows = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    m->LoadJson();
    // Summing the sizes of the sixteen tables gives a check on the load: the content holds 16 x
    // 625 = 10,000 rows, so an average of 10,000 means none were dropped.
    rows += m->chapterTable()->Datas().size() + m->functionTable()->Datas().size() +
            m->interactionTable()->Datas().size() + m->sceneItemTable()->Datas().size() +
            m->taskTable()->Datas().size() + m->sceneTable()->Datas().size() + m->languageTable()->Datas().size() +
            m->dialogueTable()->Datas().size() + m->itemTable()->Datas().size() + m->tipTable()->Datas().size() +
            m->scInteractionTable()->Datas().size() + m->miniGameTable()->Datas().size() +
            m->sceneAudioTable()->Datas().size() + m->paperTable()->Datas().size() +
            m->bookTable()->Datas().size() + m->cardTable()->Datas().size();
    // Counts the same texts as the bare parse does, which makes the two bytes-per-second figures
    // directly comparable.
    for (const auto& [name, text] : content()) bytes += text.size();
    // Tearing down and recreating the manager is kept off the clock, as the bare parse has no
    // counterpart to it.
    state.PauseTiming();
    // Each round installs fresh tables; the replaced ones are kept alive on purpose, so drop the
    // manager between rounds to keep memory flat.
    m->gameObject()->destroy();
    // destroy() takes effect at the end of a frame, so a tick has to run before a new manager is
    // requested.
    world.tick();
    // The old pointer refers to the destroyed manager, so it must be fetched again before the next
    // LoadJson.
    m = JsonManager::Instance();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  // kAvgIterations divides the running sum by the iteration count, turning it into rows per load.
  state.counters["rows"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kAvgIterations);
  // Removes the in-memory source so that it doesn't stay installed after this benchmark returns.
  JsonParse::SetTextSource(nullptr);
}
BENCHMARK(BM_LoadAndConvertAllTables)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
