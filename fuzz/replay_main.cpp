// Runs a fuzz target over every file of the corpus folders (or files) given on the command line,
// so that the seed corpus is exercised by the ordinary test build without libFuzzer. Every fuzz
// target of the build is linked in under its own entry name; the first argument picks one.
//   fuzz_replay <target> <corpus folder or file>...
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

struct FuzzTarget {
  const char* name;
  int (*run)(const uint8_t* data, size_t size);
};

}  // namespace

#include CLIENT_FUZZ_TARGETS

namespace {

int RunFile(const FuzzTarget& target, const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  target.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const FuzzTarget* target = nullptr;
  if (argc >= 2)
    for (const FuzzTarget& t : kFuzzTargets)
      if (std::strcmp(t.name, argv[1]) == 0) target = &t;
  if (!target) {
    std::fprintf(stderr, "usage: %s <target> <corpus>...; targets:\n", argv[0]);
    for (const FuzzTarget& t : kFuzzTargets) std::fprintf(stderr, "  %s\n", t.name);
    return 2;
  }
  int count = 0;
  for (int i = 2; i < argc; ++i) {
    std::filesystem::path p(argv[i]);
    if (std::filesystem::is_directory(p)) {
      for (auto& e : std::filesystem::recursive_directory_iterator(p))
        if (e.is_regular_file()) count += RunFile(*target, e.path());
    } else if (std::filesystem::exists(p)) {
      count += RunFile(*target, p);
    }
  }
  // An empty input must be survivable too.
  target->run(nullptr, 0);
  std::printf("replayed %d corpus inputs of %s\n", count, target->name);
  return count > 0 ? 0 : 1;
}
