// The page-title protocol: a page tells the panel how to size and time itself through its
// title, "@" followed by six decimal integers separated by "#" and an optional text in
// square brackets, as in "@1#30#120#400#20#5#[News]".
#pragma once

#include <string>
#include <string_view>

namespace tarnwick {

// The panel's page parameters, in milliseconds and pixels once a title has set them.
// Before the first title that carries them the panel stays at 100 pixels, reloads after
// five minutes and never expands (the expansion would come after the reload).
struct PageParameters {
    int pageMode = 1;
    int reloadPeriod = 300000;
    int titleHeight = 100;
    int expandHeight = 100;
    int expandDelay = 600000;
    int shrinkDelay = 5000;
    std::string messageText;
};

// The shortest reload period a title can ask for; shorter ones, 0 and negative ones included,
// are taken as this.
inline constexpr int kShortestReloadMs = 60000;

// Applies a title to the parameters. A title that does not start with "@" changes nothing
// and gives false. The numbers are read in the order pageMode, reloadPeriod (minutes),
// titleHeight, expandHeight, expandDelay (seconds), shrinkDelay (seconds); reading stops at
// the first that is missing, and the ones not read keep their values (already converted, so
// they are not multiplied again). Conversions saturate at the limits of int; the reload
// period is at least kShortestReloadMs.
bool ApplyPageTitle(std::string_view title, PageParameters& params);

// The text between the first "[" and the first "]", empty when either is missing or the
// "]" does not follow the "[" with at least one character between.
std::string BracketText(std::string_view title);

}  // namespace tarnwick
