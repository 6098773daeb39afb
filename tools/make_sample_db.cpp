// make-sample-db: writes a generated knowledge base into a directory, beside the data files that
// the programs need (the library file, its error texts and the introduction text).
//
//   make-sample-db DIR                   the sample database
//   make-sample-db --central-update DIR  the same without its local records
//   make-sample-db --large N DIR         a synthetic database with N cures per group (500000:
//                                        100,000 primary identifiers and over 1,000,000 links a group)
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/ascii_case.h"
#include "tools/sample_database.h"

namespace {

constexpr std::string_view kDataFiles[] = {"sym_EN.cwa", "SYS$ERR.DTA", "intro_EN.txt"};

int usage(const char* program) {
  std::fprintf(stderr, "Usage: %s [--central-update | --large CURES_PER_GROUP] DIR\n", program);
  return 2;
}

// The first table file (.DBF, in any case) of the directory in name order, or nothing when it
// holds none.
std::optional<std::string> table_file_in(const std::filesystem::path& directory) {
  namespace fs = std::filesystem;
  if (!fs::is_directory(directory)) return std::nullopt;
  std::optional<std::string> first;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (dos::ascii_upper(entry.path().extension().string()) == ".DBF" && (!first || name < *first)) first = name;
  }
  return first;
}

// Copies the data files that exist in the source tree's data/ beside the tables.
void copy_data_files(const std::filesystem::path& target) {
  namespace fs = std::filesystem;
  for (std::string_view name : kDataFiles) {
    const fs::path source = fs::path(DATA_DIR) / name;
    if (fs::exists(source)) fs::copy_file(source, target / name, fs::copy_options::overwrite_existing);
  }
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  sample::Contents contents = sample::Contents::kWithLocalRecords;
  int large_cures = 0;
  const char* directory = nullptr;
  for (int arg = 1; arg < argc; ++arg) {
    const std::string_view option = argv[arg];
    if (option == "--central-update" && large_cures == 0) {
      contents = sample::Contents::kCentralUpdate;
    } else if (option == "--large" && arg + 1 < argc && contents == sample::Contents::kWithLocalRecords) {
      char* end = nullptr;
      const long cures = std::strtol(argv[++arg], &end, 10);
      if (*end != '\0' || cures < 1 || cures > 500000) return usage(argv[0]);
      large_cures = static_cast<int>(cures);
    } else if (option.starts_with("-") || directory != nullptr) {
      return usage(argv[0]);
    } else {
      directory = argv[arg];
    }
  }
  if (directory == nullptr) return usage(argv[0]);

  try {
    const fs::path target = directory;
    if (const std::optional<std::string> table = table_file_in(target)) {
      std::fprintf(stderr,
                   "make-sample-db: %s already holds a database (%s); give a new or empty directory\n",
                   directory, table->c_str());
      return 1;
    }
    fs::create_directories(target);
    fs::current_path(target);
    const sample::SampleModel model =
        large_cures > 0 ? sample::large_database_model(large_cures) : sample::sample_database_model();
    sample::write_model(model, contents);
    copy_data_files(fs::current_path());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make-sample-db: %s\n", e.what());
    return 1;
  }
  return 0;
}
