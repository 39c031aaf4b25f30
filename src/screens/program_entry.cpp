// The program's entry inside the library: the editor over the given console
// and listing, run until Quit. However the run ends, the listing files are
// closed before the status is returned: after Quit with status 0; after a
// failing file or console service through the fatal report; and after any
// ProgramExit (the fatal report, a break in field entry, a lost terminal)
// with the status it carries.

#include "console/console.hpp"
#include "console/fatal_report.hpp"
#include "console/program_exit.hpp"
#include "listing/listing.hpp"
#include "screens/editor.hpp"

namespace hued {

namespace {

// Closing after the program has already failed or been ended: a further
// failure has no report left to go to, and the status is already decided.
void CloseListingAtEnd(Listing& listing) {
  try {
    CloseListing(listing);
  } catch (const ServiceFailure&) {
  }
}

}  // namespace

int RunHued(Console& console, Listing& listing) {
  std::optional<ServiceFailure> reported;
  return RunHued(console, listing, reported);
}

int RunHued(Console& console, Listing& listing, std::optional<ServiceFailure>& reported) {
  Editor editor{console, listing};
  try {
    try {
      RunMainMenu(editor);
      CloseListing(listing);
    } catch (const ServiceFailure& failure) {
      reported = failure;
      FatalReport(console, failure.message(), [&listing] { CloseListingAtEnd(listing); });
    }
  } catch (const ProgramExit& exit) {
    CloseListingAtEnd(listing);
    return exit.status;
  }
  // The closing line must reach the terminal: nothing waits for input now.
  Present(console);
  return 0;
}

}  // namespace hued
