// The small text protocols of the online services: page titles, links, version answers,
// fetched bodies and status texts.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "online/core/download_body.h"
#include "online/core/links.h"
#include "online/core/offline_page.h"
#include "online/core/page_title.h"
#include "online/core/session_status.h"
#include "online/core/version_check.h"

namespace tarnwick {
namespace {

// One row of the title table. The field applied is the result ApplyPageTitle has to return, and
// expected holds the page fields after the call, so a field the title leaves alone is listed with
// its starting value.
struct TitleCase {
    const char* name;
    std::string title;
    bool applied;
    PageParameters expected;
};

// Takes the numbers in the order a title carries them, but in the units PageParameters stores: a
// title gives the reload in minutes and the delays in seconds, while these arguments are
// milliseconds.
PageParameters Params(int mode, int reload, int title, int expand, int expandDelay, int shrinkDelay,
                      std::string text) {
    PageParameters p;
    p.pageMode = mode;
    p.reloadPeriod = reload;
    p.titleHeight = title;
    p.expandHeight = expand;
    p.expandDelay = expandDelay;
    p.shrinkDelay = shrinkDelay;
    p.messageText = std::move(text);
    return p;
}

TEST(PageTitle, AppliesThePatternAsTheTitleCarriesIt) {
    // The starting values all differ, so a number that lands in the wrong field shows. Kept delays
    // must stay as they are: 7000 is already in milliseconds and may not be multiplied again.
    const PageParameters start = Params(7, 70, 77, 777, 7000, 70000, "old");
    // For "@1#2#90" the mode becomes 1, the reload 2 * 60000 = 120000 and the height 90; the other
    // numbers stay, yet the text is cleared because there are no brackets. A delay of 99999999
    // seconds does not fit an int after the conversion and ends at INT_MAX.
    const std::vector<TitleCase> cases = {
        {"no @ at the start", "News @1#30#120#400#20#5#[x]", false, start},
        {"empty", "", false, start},
        {"full title", "@1#30#120#400#20#5#[News]", true,
         Params(1, 1800000, 120, 400, 20000, 5000, "News")},
        {"bracket without #", "@2#1#100#300#10#3[hello]", true,
         Params(2, 60000, 100, 300, 10000, 3000, "hello")},
        {"fewer numbers keep the rest unconverted", "@1#2#90", true,
         Params(1, 120000, 90, 777, 7000, 70000, "")},
        {"only @", "@", true, Params(7, 70, 77, 777, 7000, 70000, "")},
        // A reload sooner than a minute would poll the server without pause.
        {"negative and spaced", "@ 1#-2# 50#60#0#1#[a]", true,
         Params(1, 60000, 50, 60, 0, 1000, "a")},
        {"reload of zero minutes", "@1#0#100#100#1#1", true,
         Params(1, 60000, 100, 100, 1000, 1000, "")},
        {"huge numbers saturate", "@1#99999999999#3#4#99999999#-99999999", true,
         Params(1, INT_MAX, 3, 4, INT_MAX, INT_MIN, "")},
        {"hugely negative reload", "@1#-99999999999", true,
         Params(1, 60000, 77, 777, 7000, 70000, "")},
        {"] before [", "@1#1#1#1#1#1#]x[", true, Params(1, 60000, 1, 1, 1000, 1000, "")},
        {"empty brackets", "@1#1#1#1#1#1#[]", true, Params(1, 60000, 1, 1, 1000, 1000, "")},
    };
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // ApplyPageTitle changes its argument in place, so each row needs a fresh copy or it would
        // inherit the fields of the row before.
        PageParameters p = start;
        EXPECT_EQ(ApplyPageTitle(c.title, p), c.applied);
        EXPECT_EQ(p.pageMode, c.expected.pageMode);
        EXPECT_EQ(p.reloadPeriod, c.expected.reloadPeriod);
        EXPECT_EQ(p.titleHeight, c.expected.titleHeight);
        EXPECT_EQ(p.expandHeight, c.expected.expandHeight);
        EXPECT_EQ(p.expandDelay, c.expected.expandDelay);
        EXPECT_EQ(p.shrinkDelay, c.expected.shrinkDelay);
        EXPECT_EQ(p.messageText, c.expected.messageText);
    }
}

TEST(TwLinks, KindAndDownloadAddress) {
    struct Case {
        std::string address;
        bool isTw;
        std::string kind, download;
        bool import;
    };
    // The kind is the upper-cased text between "tw" and the colon, and the address gets HTTP in
    // place of that scheme. With nothing between them, or no colon, the link still counts as tw
    // but has neither. The whole kind is compared, so MASKS is no import although it begins with
    // MASK.
    const std::vector<Case> cases = {
        {"twtemplate://127.0.0.1:8/files/a.qlt", true, "TEMPLATE", "HTTP://127.0.0.1:8/files/a.qlt",
         true},
        {"twmask://h/m.bmp", true, "MASK", "HTTP://h/m.bmp", true},
        {"TWMASK:x", true, "MASK", "HTTP:x", true},
        {"TwTemplate:y", true, "TEMPLATE", "HTTP:y", true},
        {"tw:x", true, "", "", false},
        {"twx", true, "", "", false},
        {"twa:b", true, "A", "HTTP:b", false},
        {"twmasks://h/x", true, "MASKS", "HTTP://h/x", false},
        {"http://twmask/x", false, "", "", false},
        {"t", false, "", "", false},
        {"", false, "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        TwLink link = ParseTwLink(c.address);
        EXPECT_EQ(link.isTw, c.isTw);
        EXPECT_EQ(link.kind, c.kind);
        EXPECT_EQ(link.downloadAddress, c.download);
        EXPECT_EQ(link.IsImport(), c.import);
    }
}

TEST(Addresses, CanonicalFormEncodesSpacesOnlyAndFitsTheBuffer) {
    // The %41 has to pass through untouched: encoding its percent sign again would ask the server
    // for a different name.
    EXPECT_EQ(CanonicalizeUrl("HTTP://h/a b%41.qlt"), "HTTP://h/a%20b%41.qlt");
    std::string longest = "http://h/" + std::string(698 - 9, 'a');
    EXPECT_EQ(CanonicalizeUrl(longest), longest);
    EXPECT_EQ(CanonicalizeUrl(longest + "a"), "");
    // The limit counts the encoded length: 9 + 240 * 3 = 729 is too long, although the 249
    // characters given would fit.
    EXPECT_EQ(CanonicalizeUrl("http://h/" + std::string(240, ' ')), "");
}

TEST(Addresses, OnlyHttpAndHttpsWithAHostAreFetched) {
    EXPECT_TRUE(IsFetchableAddress("HTTP://127.0.0.1:80/x.qlt"));
    EXPECT_TRUE(IsFetchableAddress("https://h/x"));
    // ParseTwLink makes exactly this address from "TWMASK:x", so a link can parse as an import and
    // still not be fetchable.
    EXPECT_FALSE(IsFetchableAddress("HTTP:x"));
    EXPECT_FALSE(IsFetchableAddress("HTTP:///x"));
    EXPECT_FALSE(IsFetchableAddress("file:///etc/passwd"));
    EXPECT_FALSE(IsFetchableAddress("ftp://h/x"));
    EXPECT_FALSE(IsFetchableAddress("http://h/a b"));
    EXPECT_FALSE(IsFetchableAddress(std::string("http://h/\x01", 10)));
    // The host comes back in lower case, without user name, port or the brackets of an IPv6
    // address.
    EXPECT_EQ(UrlHost("http://user@Www.Tarnwick.Example:8080/x"), "www.tarnwick.example");
    EXPECT_EQ(UrlHost("http://[::1]:80/"), "::1");
    // The two parts are joined by one slash, whether or not the server address already ends with
    // one.
    EXPECT_EQ(ServerUrl("http://127.0.0.1:5", "redir.asp?LOC=info"),
              "http://127.0.0.1:5/redir.asp?LOC=info");
    EXPECT_EQ(ServerUrl("http://h/", "x"), "http://h/x");
}

TEST(VersionCheck, OnlyATagWithAGreaterNumberIsNewer) {
    // Gives the answer the form a fetched body has: a zero byte at the end, except that an empty
    // body stays empty.
    auto fetched = [](std::string body) { return body.empty() ? body : body + '\0'; };
    struct Case {
        const char* answer;
        bool newer;
    };
    // The numbers are compared by value, so 1000 is newer than 261 although it sorts before it as
    // text. White space around the answer is ignored, but the tag must match in case. A number too
    // long to hold is refused, unlike in a page title, where it saturates.
    for (const Case& c : std::vector<Case>{{"QX261", false},
                                           {"QX26", false},
                                           {"QX260", false},
                                           {"QX099", false},
                                           {"Q", false},
                                           {"", false},
                                           {"QX262", true},
                                           {"QX1000", true},
                                           {"QX261\n", false},
                                           {"\tQX262\r\n", true},
                                           {"qx262", false},
                                           {"QX-262", false},
                                           {"QX262b", false},
                                           {"QX99999999999999999999", false},
                                           {"<html>404</html>", false}}) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(IsNewerVersion(fetched(c.answer)), c.newer);
    }
}

// Our own page for a missing server page: it says what and why in words, names where the
// server is set, carries no markup of the setting's or the browser's, and its title asks for
// news height.
TEST(OfflinePage, SaysWhatIsMissingAndEscapesEveryOutsideText) {
    OfflinePage page{"Template Gallery", true, "net::ERR_CONNECTION_REFUSED",
                     "http://127.0.0.1:9/<script>x</script>", "/home/u/.config/T&T.conf"};
    const std::string html = OfflinePageHtml(page);
    EXPECT_NE(html.find("The Template Gallery is not available"), std::string::npos);
    EXPECT_NE(html.find("the connection was refused"), std::string::npos);
    EXPECT_NE(html.find("&lt;script&gt;x&lt;/script&gt;"), std::string::npos);
    // This looks through the whole page, so the page's own markup may not contain a plain script
    // tag either.
    EXPECT_EQ(html.find("<script>"), std::string::npos);
    EXPECT_NE(html.find("T&amp;T.conf"), std::string::npos);
    PageParameters p;
    // The title goes through the real parser, so the page and ApplyPageTitle have to agree on the
    // pattern. The 7 is the length of the opening tag.
    const size_t open = html.find("<title>") + 7;
    ASSERT_TRUE(ApplyPageTitle(html.substr(open, html.find("</title>") - open), p));
    EXPECT_EQ(p.titleHeight, kOfflinePageHeight);
    EXPECT_EQ(p.pageMode, 1);
    EXPECT_GT(p.expandDelay, p.reloadPeriod);  // it never expands before the reload
    page.serverFailed = false;
    EXPECT_NE(OfflinePageHtml(page).find("cannot reach its server"), std::string::npos);
    // An error without a wording of its own is passed on unchanged, so the reader still sees some
    // reason.
    EXPECT_EQ(LoadErrorInWords("something else"), "something else");
}

TEST(DownloadBody, EveryReadEndsWithOneZeroByteThatTheNextOverwrites) {
    std::string text;
    AppendReadBytes(text, "QX26");
    AppendReadBytes(text, "2");
    // The length is given because a string built from the literal alone would stop at the zero
    // byte. The second read replaced the zero after "QX26", leaving 5 characters and one zero.
    EXPECT_EQ(text, std::string("QX262\0", 6));
    EXPECT_EQ(BodyOfText(text), "QX262");
    // An empty read adds no zero byte, so an empty body is an empty string.
    std::string empty;
    AppendReadBytes(empty, "");
    EXPECT_EQ(empty, "");
    EXPECT_EQ(BodyOfText(empty), "");
    // Just one zero is taken off the end, so zero bytes that belong to the body survive.
    std::string zeros;
    AppendReadBytes(zeros, std::string("\0\0", 2));
    EXPECT_EQ(BodyOfText(zeros), std::string("\0\0", 2));
}

TEST(SessionStatusTexts, EveryNotificationHasItsText) {
    const uint8_t host[] = {'h', 'o', 's', 't'};
    // Two 32-bit words, low byte first: 01 00 00 00 is 1, and 0c 2f 00 00 is 0x2F0C.
    const uint8_t words[] = {0x01, 0, 0, 0, 0x0c, 0x2f, 0, 0};
    EXPECT_EQ(StatusText(10, host), "Resolving name for host");
    EXPECT_EQ(StatusText(11, host), "Resolved name for host");
    EXPECT_EQ(StatusText(20, {}), "Connecting to socket address ");
    EXPECT_EQ(StatusText(21, {}), "Connected to socket address");
    EXPECT_EQ(StatusText(30, {}), "Sending request...");
    EXPECT_EQ(StatusText(31, {}), "Request sent");
    // No value means there is no text for this notification, which differs from the empty text
    // that 60 gives.
    EXPECT_EQ(StatusText(40, {}), std::nullopt);
    EXPECT_EQ(StatusText(41, {}), "Response received");
    EXPECT_EQ(StatusText(50, {}), "Closing the connection to the server");
    EXPECT_EQ(StatusText(51, {}), "Connection to the server closed");
    EXPECT_EQ(StatusText(60, {}), "");
    EXPECT_EQ(StatusText(70, {}), std::nullopt);
    EXPECT_EQ(StatusText(100, words), "Request complete, dwResult = 00000001, dwError = 00002F0C");
    // Four bytes cannot hold both words, so the result and error are left out.
    EXPECT_EQ(StatusText(100, host), "Request complete");
    EXPECT_EQ(StatusText(7, {}), "Unknown status: 7");
    // With 0 as the second number there is no rate to divide out. With 4096 and 2 it is 4096 / 2 /
    // 1024 = 2.0.
    EXPECT_EQ(ReadProgressText(5, 0), "Read 5 bytes");
    EXPECT_EQ(ReadProgressText(4096, 2), "Read 4096 bytes (2.0 Kb/s)");
    // Text that is too long is cut to 511 characters.
    EXPECT_EQ(FormatStatus("%s", std::string(600, 'x').c_str()).size(), 511u);
}

}  // namespace
}  // namespace tarnwick
