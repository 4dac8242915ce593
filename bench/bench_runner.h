#pragma once
// Runs the registered benchmarks with the console output and hands back each one's real time
// per iteration, for the ratio a benchmark program prints against its reference.

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench {

using Times = std::map<std::string, double>;

class TimesReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs)
      if (r.run_type == Run::RT_Iteration && !r.error_occurred) times[r.run_name.function_name] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  Times times;
};

// The times by benchmark function name; nullopt for arguments the library does not know.
inline std::optional<Times> RunBenchmarks(int& argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return std::nullopt;
  TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter.times;
}

// numerator / denominator when both ran (a filter may have left one out).
inline std::optional<double> Ratio(const Times& times, const std::string& numerator, const std::string& denominator) {
  auto n = times.find(numerator);
  auto d = times.find(denominator);
  if (n == times.end() || d == times.end() || d->second <= 0) return std::nullopt;
  return n->second / d->second;
}

}  // namespace bench
