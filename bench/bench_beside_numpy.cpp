// Sort, statistics and the editor's sort plus save on one file of records `s32 s32 u2 u4 u8`
// (10,000,000 by default, or the count given as the first argument), each job beside numpy doing
// the same in the same run: both times, the ratio, and whether the outputs agree (sorted files
// byte for byte, figures value for value, estimates within their stated error).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench_files.h"
#include "column_report.h"
#include "document.h"
#include "open_file.h"
#include "record_file.h"
#include "sort_records.h"

namespace recedit::bench {
namespace {

const std::vector<FieldDesc> kFields = {{32, FieldType::Asciiz},
                                        {32, FieldType::Asciiz},
                                        {2, FieldType::Unsigned},
                                        {4, FieldType::Unsigned},
                                        {8, FieldType::Unsigned}};
constexpr const char* kFieldList = "s32,s32,u2,u4,u8";

// numpy's side: `sort FILE OUT COLUMN` writes the records stably sorted by the column (from 1);
// `stats FILE COLUMN` prints the figures as the command line does. Each prints its seconds last.
constexpr const char* kNumpyJobs = R"(
import sys, time
import numpy as np
t = time.perf_counter()
kind, path = sys.argv[1], sys.argv[2]
dt = np.dtype([('a', 'S32'), ('b', 'S32'), ('c', '<u2'), ('d', '<u4'), ('e', '<u8')])
records = np.fromfile(path, dtype=dt)
if kind == 'sort':
    key = records[dt.names[int(sys.argv[4]) - 1]]
    records.take(np.argsort(key, kind='stable')).tofile(sys.argv[3])
else:
    key = records[dt.names[int(sys.argv[3]) - 1]]
    values, first, counts = np.unique(key, return_index=True, return_counts=True)
    print('records:', len(key))
    print('distinct:', len(values))
    print('min:', key.min())
    print('max:', key.max())
    print('sum:', int(key.sum(dtype=np.uint64)))
    print('mean:', key.mean(dtype=np.float64))
    for i in np.lexsort((first, -counts.astype(np.int64)))[:10]:
        print('top:', counts[i], values[i])
print('seconds:', time.perf_counter() - t)
)";

double Seconds(const std::function<void()>& job) {
  const auto start = std::chrono::steady_clock::now();
  job();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs argv, its standard output to outPath; the child's peak resident memory in MiB.
double RunProgram(const std::vector<std::string>& argv, const std::string& outPath) {
  std::fflush(stdout);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (!std::freopen(outPath.c_str(), "w", stdout)) std::_Exit(126);
    // No settings file of the user's adds header items to the command line's output.
    ::setenv("XDG_CONFIG_HOME", BenchDir().c_str(), 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    std::_Exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::cerr << argv[0] << " " << argv[1] << " failed\n";
    std::exit(1);
  }
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

std::map<std::string, std::vector<std::string>> Lines(const std::string& path) {
  std::map<std::string, std::vector<std::string>> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    const auto colon = line.find(": ");
    if (colon != std::string::npos) lines[line.substr(0, colon)].push_back(line.substr(colon + 2));
  }
  return lines;
}

bool SameBytes(const std::string& a, const std::string& b) {
  std::ifstream x(a, std::ios::binary);
  std::ifstream y(b, std::ios::binary);
  std::vector<char> p(1 << 20);
  std::vector<char> q(1 << 20);
  while (x && y) {
    x.read(p.data(), static_cast<std::streamsize>(p.size()));
    y.read(q.data(), static_cast<std::streamsize>(q.size()));
    if (x.gcount() != y.gcount() || !std::equal(p.begin(), p.begin() + x.gcount(), q.begin())) {
      return false;
    }
  }
  return x.eof() && y.eof();
}

// The figures agree with numpy's: exact ones exactly; a distinct count marked '~' within 2 % (five
// times the estimate's standard error); a top count marked '~' at most `top error` below the true
// count of its value.
std::string CheckFigures(const std::map<std::string, std::vector<std::string>>& ours,
                         const std::map<std::string, std::vector<std::string>>& numpy) {
  const auto one = [](const auto& lines, const std::string& key) {
    const auto it = lines.find(key);
    return it == lines.end() || it->second.empty() ? std::string() : it->second[0];
  };
  for (const char* key : {"records", "min", "max", "sum"}) {
    if (one(ours, key) != one(numpy, key)) return std::string(key) + " differs";
  }
  if (std::abs(std::stod(one(ours, "mean")) / std::stod(one(numpy, "mean")) - 1) > 1e-12) {
    return "mean differs";
  }
  const std::string distinct = one(ours, "distinct");
  const double exact = std::stod(one(numpy, "distinct"));
  if (distinct.starts_with('~') ? std::abs(std::stod(distinct.substr(1)) / exact - 1) > 0.02
                                : distinct != one(numpy, "distinct")) {
    return "distinct differs";
  }
  std::map<std::string, double> counts;  // numpy's counts of its top values
  for (const std::string& top : numpy.at("top")) {
    counts[top.substr(top.find(' ') + 1)] = std::stod(top);
  }
  const auto it = ours.find("top");
  if (it == ours.end()) return "no top values";
  for (std::size_t i = 0; i < it->second.size(); ++i) {
    const std::string& top = it->second[i];
    const std::string value = top.substr(top.find(' ') + 1);
    if (!top.starts_with('~')) {
      if (top != numpy.at("top").at(i)) return "top value " + std::to_string(i + 1) + " differs";
      continue;
    }
    // An estimate names a value numpy may not rank among its ten: it is checked by the bound.
    const double error = std::stod(one(ours, "top error"));
    const double count = std::stod(top.substr(1));
    if (counts.contains(value) && (count > counts[value] || count + error < counts[value])) {
      return "top count of " + value + " outside its error";
    }
  }
  return "same";
}

void Row(const std::string& job, double ours, double numpy, const std::string& check,
         const std::string& memory = {}) {
  std::printf("%-44s %8.2f s %8.2f s %6.2fx  %-8s %s\n", job.c_str(), ours, numpy, ours / numpy,
              check.c_str(), memory.c_str());
}

// Opens path into document as the editor does.
void Open(Document& document, const std::string& path) {
  {
    Change layout(document, {}, false);
    layout.SetSize(static_cast<int>(kFields.size()) + 1, 6);
    layout.SetFields(kFields);
    layout.Commit({});
  }
  RecordFileContent content = ReadRecordFile(path, HeaderItems{}, kFields, 5);
  if (!content.loaded || content.failure) {
    std::cerr << "cannot open " << path << '\n';
    std::exit(1);
  }
  ApplyRecordFile(document, content, path);
}

double NumpySeconds(const std::string& outPath) {
  return std::stod(Lines(outPath).at("seconds").at(0));
}

void Run(const std::string& cli, std::uint64_t records) {
  const std::string file =
      RandomRecordFile("beside-numpy-" + std::to_string(records) + ".bin", kFields, records);
  const std::string ours = (BenchDir() / "beside-numpy-ours.bin").string();
  const std::string theirs = (BenchDir() / "beside-numpy-theirs.bin").string();
  const std::string text = (BenchDir() / "beside-numpy.txt").string();
  const std::string numpyText = (BenchDir() / "beside-numpy-numpy.txt").string();
  std::printf("%llu records of %s (%s)\n", static_cast<unsigned long long>(records), kFieldList,
              file.c_str());
  std::printf("%-44s %10s %10s %7s  %-8s %s\n", "job", "recedit", "numpy", "ratio", "output",
              "peak");
  const auto numpy = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"/usr/bin/python3", "-c", kNumpyJobs});
    RunProgram(args, numpyText);
    return NumpySeconds(numpyText);
  };

  for (const int column : {4, 1}) {
    const std::string c = std::to_string(column);
    double peak = 0;
    const double t = Seconds([&] {
      peak =
          RunProgram({cli, "sort", file, "--fields", kFieldList, "--column", c, "-o", ours}, text);
    });
    const double n = numpy({"sort", file, theirs, c});
    Row("recedit-cli sort --column " + c, t, n, SameBytes(ours, theirs) ? "same" : "DIFFERS",
        std::to_string(static_cast<int>(peak)) + " MiB");
  }
  {
    double peak = 0;
    const double t = Seconds([&] {
      peak = RunProgram({cli, "stats", file, "--fields", kFieldList, "--column", "4"}, text);
    });
    const auto figures = Lines(text);
    const double n = numpy({"stats", file, "4"});
    Row("recedit-cli stats --column 4", t, n, CheckFigures(figures, Lines(numpyText)),
        std::to_string(static_cast<int>(peak)) + " MiB");
  }
  for (const int column : {4, 1}) {
    Document document;
    Open(document, file);
    const double sort =
        Seconds([&] { (void)SortRecords(document, {column}, SortDirection::Ascending); });
    const double save = Seconds([&] { WriteRecordFile(ours, HeaderItems{}, document); });
    const double n = numpy({"sort", file, theirs, std::to_string(column)});
    Row("editor sort column " + std::to_string(column) + " + save (sort " +
            std::to_string(sort).substr(0, 4) + " s)",
        sort + save, n, SameBytes(ours, theirs) ? "same" : "DIFFERS");
  }
  {
    Document document;
    Open(document, file);
    const double t = Seconds([&] { (void)ReportColumn(document, 4); });
    Row("editor statistics column 4", t, numpy({"stats", file, "4"}), "-");
  }
  std::filesystem::remove(ours);
  std::filesystem::remove(theirs);
}

}  // namespace
}  // namespace recedit::bench

int main(int argc, char** argv) {
  // `make bench` passes every benchmark its own options: only a count is read.
  const bool counted = argc > 1 && std::isdigit(static_cast<unsigned char>(argv[1][0]));
  const std::uint64_t records = counted ? std::stoull(argv[1]) : 10'000'000;
  recedit::bench::Run(RECEDIT_CLI, records);
  return 0;
}
