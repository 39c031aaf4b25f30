// The handle search on a full listing of 32767 records in a scratch
// directory: a text that no handle holds, so every record is compared, with
// the index already open (the search alone) and with the opening, the count
// and the closing that the viewer's "/" adds around it.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "kit/listing_images.hpp"
#include "kit/listing_support.hpp"
#include "listing/handle_search.hpp"
#include "listing/listing.hpp"

namespace hued {
namespace {

std::vector<test::EntryImage> FullListing() {
  std::vector<test::EntryImage> entries;
  entries.reserve(kMaxRecordCount);
  for (int i = 1; i <= kMaxRecordCount; ++i) {
    entries.push_back({"HANDLE NUMBER " + std::to_string(i), "|" + std::to_string(i % 100)});
  }
  return entries;
}

void BM_FindHandleInFullListing(benchmark::State& state) {
  test::ScratchDir dir;
  test::WriteListingFiles(dir, FullListing());
  Listing listing = test::ScratchListing(dir);
  OpenListing(listing);
  for (auto _ : state) benchmark::DoNotOptimize(FindHandle(listing, kMaxRecordCount, 1, "nobody here"));
  CloseListing(listing);
}
BENCHMARK(BM_FindHandleInFullListing)->Unit(benchmark::kMillisecond);

void BM_FindHandleInFullListingWithOpenAndClose(benchmark::State& state) {
  test::ScratchDir dir;
  test::WriteListingFiles(dir, FullListing());
  Listing listing = test::ScratchListing(dir);
  for (auto _ : state) {
    OpenListing(listing);
    const int16_t count = ReadRecordCount(listing);
    benchmark::DoNotOptimize(FindHandle(listing, count, 1, "nobody here"));
    CloseListing(listing);
  }
}
BENCHMARK(BM_FindHandleInFullListingWithOpenAndClose)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hued
