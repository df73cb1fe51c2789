// The texts of the job information page: messages read from the server (bounded where they are taken
// apart by position), the photo line with its GPS part, the web map link and the marker position.
#include "properties/JobInfoText.h"
#include "GermanLocale.h"
#include "core/clLanguageSettings.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace JobInfoText;

namespace {

// A camera model alone is enough for BuildPhotoInfo to give a text, so the tests start from this
// and add what they check. The case without camera data uses a default PhotoValues instead.
PhotoValues Photo()
{
    PhotoValues v;
    v.model = "K-100";
    return v;
}

} // namespace

// Both builders go through the ticket's messages from last to first and join them with ". ". The
// error text also gets a closing period, the info text does not: "A|B|C" becomes "C. B. A" as
// information and "C. B. A." as errors. A message that brings its own period therefore ends in two
// in the error text. Words of the nest family are replaced on the way, so "nesting job|Nest" gives
// "Collect. collection job".
TEST(JobInfoMessagesTest, NewestFirstWithPrefixedMessagesTakenApart)
{
    struct Case {
        const char* name;
        const char* messages; // "|"-separated, in the ticket's order
        const char* info;
        // nullptr means that the row says nothing about the error text and only the info text is
        // compared.
        const char* error;
    } cases[] = {
        { "plain messages, last first", "A|B|C", "C. B. A", "C. B. A." },
        { "collection wait", "Nesting waits for additional jobs and will complete in 30 seconds.",
            "Collection waits for additional jobs and will complete in 30 seconds.",
            "Collection waits for additional jobs and will complete in 30 seconds.." },
        { "wait text cut short is a plain message", "Nesting waits for additional jobs and will complete in ",
            "Collection waits for additional jobs and will complete in", nullptr },
        { "wait text with a non-number", "Nesting waits for additional jobs and will complete in soon seconds.",
            "Collection waits for additional jobs and will complete in soon seconds.", nullptr },
        { "print failure with its reason", "The control strip could not be printed: error 5 paper missing",
            "The control strip could not be printed: error 5 paper missing.", nullptr },
        { "print failure without a colon", "The job ticket could not be printed",
            "The job ticket could not be printed: .", nullptr },
        { "nest words", "nesting job|Nest", "Collect. collection job", nullptr },
    };
    // The wait message is recognised as such only when a number stands where the seconds belong.
    // The shortened text, which ends right after "in ", must neither be read past its end nor be
    // lost: it comes out as an ordinary message with the trailing blank gone. A print failure
    // without a colon still gets the ": " and an empty reason.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The '\0' turns off wxSplit's escape character, so a backslash in a message would stay as
        // it is and could not hide a separator.
        const wxArrayString messages = wxSplit(c.messages, '|', '\0');
        EXPECT_EQ(c.info, BuildInfoMessages(messages));
        if (c.error) {
            EXPECT_EQ(c.error, BuildErrorMessages(messages));
        }
    }
    // An empty list must not leave a lone closing period on the page.
    EXPECT_EQ("", BuildErrorMessages(wxArrayString()));
}

TEST(JobInfoPhotoTest, PhotoLineItemsInOrder)
{
    PhotoValues v = Photo();
    v.make = "Kamera";
    v.width = 4000;
    v.height = 3000;
    v.dateTime = "2024:05:01 12:30:00";
    v.copyright = "Jo";
    v.exposureTime = 0.008;
    v.aperture = 5.6;
    v.focalLength = 35;
    v.iso = 200;
    v.flash = 1;
    v.whiteBalance = 1;
    v.exposureProgram = 3;
    v.exposureBias = -0.7;
    v.shutterSpeed = 6.9;
    v.software = "Edit 2";
    v.comments = "Nice\tday";
    EXPECT_EQ("4000x3000 (12.0MP), 2024:05:01 12:30:00, Copyright Jo, 1/125sec, F5.6, 35mm, ISO200, Flash Fired, "
              "White Balance Manual, Exposure Program Aperture Priority, Exposure Bias Value -0.7, Shutter Speed "
              "6.9, Kamera K-100, Edit 2, Nice day",
        BuildPhotoInfo(v, "https://map", 1033).text);

    PhotoValues hidden = Photo();
    hidden.comments = "AppleMark";
    hidden.exposureBias = 0;
    hidden.exposureProgram = 9;
    hidden.dateTime = "2024:05:01 00:00:00";
    hidden.copyright = "(c) copyright Jo";
    EXPECT_EQ("(c) copyright Jo, K-100", BuildPhotoInfo(hidden, "https://map", 1033).text);

    // A latitude by itself is not camera data, so the function ends up with neither a text nor a
    // link.
    PhotoValues none;
    none.latitude[0] = 48;
    EXPECT_EQ("", BuildPhotoInfo(none, "https://map", 1033).text) << "no camera data: no text and no map";
    EXPECT_EQ("", BuildPhotoInfo(none, "https://map", 1033).mapLink);
}

// Checks the three results that come from one position: the GPS part of the text, the place text
// and the link. The distance decides its own form: 2.5 is not shown at all, 7.24 is shown with one
// decimal as 7.2km, 12.5 is rounded to 13km, and 1e300 is held at 1000000000km instead of printing
// hundreds of digits.
TEST(JobInfoPhotoTest, GpsTextLinkAndPlace)
{
    struct Case {
        const char* name;
        double latitude[3];
        const char* latitudeRef;
        double distance;
        const char* gps;
    } cases[] = {
        { "whole minutes", { 48, 30, 0 }, "N", 2.5,
            "GPS 48\xc2\xb0 30' 0.0'' N, 11\xc2\xb0 0' 0.0'' E, Munich, Bavaria" },
        { "fraction of a minute moves into the seconds", { 48, 30.5, 0 }, "N", 7.24,
            "GPS 48\xc2\xb0 30' 30.0'' N, 11\xc2\xb0 0' 0.0'' E, Munich, Bavaria, 7.2km W" },
        { "lower-case s counts as north; far places are rounded", { 48, 0, 12.5 }, "s", 12.5,
            "GPS 48\xc2\xb0 0' 12.5'' N, 11\xc2\xb0 0' 0.0'' E, Munich, Bavaria, 13km W" },
        { "a corrupt distance stays a number", { 48, 30, 0 }, "N", 1e300,
            "GPS 48\xc2\xb0 30' 0.0'' N, 11\xc2\xb0 0' 0.0'' E, Munich, Bavaria, 1000000000km W" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhotoValues v = Photo();
        // Degrees, minutes and seconds are kept apart. Only the text moves a fraction on: 30.5
        // minutes are shown as 30' 30.0'', since 0.5 * 60 = 30.
        std::copy(c.latitude, c.latitude + 3, v.latitude);
        v.latitudeRef = c.latitudeRef;
        v.longitude[0] = 11;
        v.longitudeRef = "E";
        v.placeName = "Munich";
        v.placeRegion = "Bavaria";
        v.placeDistance = c.distance;
        v.placeDirection = "W";
        const PhotoInfo info = BuildPhotoInfo(v, "https://map", 2052);
        // The line begins with "K-100, GPS ...", so cutting at the first comma removes the camera
        // and Trim(false) the blank left in front. The expected text needs FromUTF8 because the
        // degree sign is written as two bytes.
        EXPECT_EQ(wxString::FromUTF8(c.gps), info.text.AfterFirst(',').Trim(false));
        EXPECT_EQ("Munich, Bavaria", info.placeText);
        // The link has decimal degrees: 48 degrees 30 minutes is 48.5, and 48 degrees 12.5 seconds
        // is about 48.0035. All the rows therefore share the start "48.".
        EXPECT_TRUE(info.mapLink.StartsWith("https://map?q=48.")) << info.mapLink;
        // The "N" is expected for the row with the lower-case "s" too, so text and link agree on
        // the hemisphere. Language id 2052 gives zh_CN, and the longitude has ten decimals.
        EXPECT_TRUE(info.mapLink.EndsWith("N,11.0000000000E&spn=0.05,0.05&t=h&om=1&hl=zh_CN")) << info.mapLink;
    }
}

// A damaged ticket's position (a 300-digit latitude, not a number, beyond the poles or the date line) is no
// position: no GPS text, no link, so no map and no marker thrown far off the page.
TEST(JobInfoPhotoTest, PositionsOffTheEarthCountAsNone)
{
    const double nan = std::nan("");
    // The limits apply to the sum of the three parts and include the bound itself. 89 degrees 60
    // minutes is exactly 90 and counts, 90 degrees 1 second is just over and does not, and 179
    // degrees 61 minutes is about 180.017 and does not either. A NaN or an infinity in one part
    // spoils the whole position.
    struct Case {
        const char* name;
        double latitude[3];
        double longitude[3];
        bool shown;
    } cases[] = {
        { "Munich", { 48, 9, 0 }, { 11, 40, 0 }, true },
        { "the north pole", { 90, 0, 0 }, { 0, 0, 0 }, true },
        { "the date line", { 0, 0, 0 }, { 180, 0, 0 }, true },
        { "minutes adding up to 90", { 89, 60, 0 }, { 1, 0, 0 }, true },
        { "300-digit latitude", { 1e300, 0, 0 }, { 11, 0, 0 }, false },
        { "latitude beyond the pole", { 90, 0, 1 }, { 11, 0, 0 }, false },
        { "longitude beyond the date line", { 48, 0, 0 }, { 181, 0, 0 }, false },
        { "minutes beyond the date line", { 48, 0, 0 }, { 179, 61, 0 }, false },
        { "not a number", { nan, 0, 0 }, { 11, 0, 0 }, false },
        { "not a number in the seconds", { 48, 0, 0 }, { 11, 0, nan }, false },
        { "infinite", { 48, 0, 0 }, { -HUGE_VAL, 0, 0 }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhotoValues v = Photo();
        std::copy(c.latitude, c.latitude + 3, v.latitude);
        std::copy(c.longitude, c.longitude + 3, v.longitude);
        // The references and the place name are filled in for every row, so only the numbers can
        // decide whether the position is shown.
        v.latitudeRef = "N";
        v.longitudeRef = "E";
        v.placeName = "Somewhere";
        // The check is asked directly first and then seen through BuildPhotoInfo, which must come
        // to the same answer for both the link and the GPS text.
        EXPECT_EQ(c.shown, IsUsablePosition(c.latitude, c.longitude));
        const PhotoInfo info = BuildPhotoInfo(v, "https://map", 1033);
        EXPECT_EQ(c.shown, !info.mapLink.empty());
        EXPECT_EQ(c.shown, info.text.Contains("GPS")) << info.text;
        EXPECT_TRUE(info.text.StartsWith("K-100")) << "the rest of the photo line stays";
        EXPECT_FALSE(info.text.Contains("nan")) << info.text;
    }
}

// The place label lies wholly on the 360 x 147 map, under the cross or above it when the cross is low.
TEST(JobInfoPhotoTest, PlaceLabelStaysOnTheMap)
{
    // The expected points follow from the cross: x is cross.x + 6 - half the label's width, y is
    // cross.y + 15 below the cross, or cross.y - 15 above it, or cross.y - 27 above it for a
    // wrapped label. For the first row that is 182 + 6 - 50 = 138 and 37 + 15 = 52. The result is
    // then moved onto the map: at the right edge 354 + 6 - 75 = 285 is drawn back to 360 - 150 =
    // 210.
    const wxSize map(360, 147);
    struct Case {
        const char* name;
        wxPoint cross;
        wxSize label;
        bool wrapped;
        wxPoint expected;
    } cases[] = {
        { "centred under the cross", wxPoint(182, 37), wxSize(100, 17), false, wxPoint(138, 52) },
        { "at the right edge", wxPoint(354, 37), wxSize(150, 17), false, wxPoint(210, 52) },
        { "at the left edge", wxPoint(-9, 86), wxSize(80, 17), false, wxPoint(0, 101) },
        { "low cross: above it", wxPoint(171, 110), wxSize(80, 17), false, wxPoint(137, 95) },
        { "low cross, wrapped: higher", wxPoint(171, 110), wxSize(230, 34), true, wxPoint(62, 83) },
        { "below the map (south pole)", wxPoint(171, 177), wxSize(80, 17), false, wxPoint(137, 130) },
        { "top edge", wxPoint(100, -20), wxSize(80, 17), false, wxPoint(66, 0) },
        { "wider than the map", wxPoint(100, 37), wxSize(400, 17), false, wxPoint(0, 52) },
    };
    // The label goes above the cross before it would touch the lower edge: at y 110 it would still
    // end at 110 + 15 + 17 = 142. When the label is wider than the map, the left edge wins and x
    // is 0, so the start of the name can be read.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const wxPoint at = PlaceLabelPosition(c.cross, c.label, c.wrapped, map);
        EXPECT_EQ(c.expected, at);
    }
}

TEST(JobInfoPhotoTest, ExposureTimeLanguageCodeAndMapPosition)
{
    // Below one second the time is shown as a fraction. 1 / 0.5 = 2 and 1 / 0.008 = 125 are whole,
    // so they give 1/2 and 1/125; 1 / 0.3 is not, so the time is given in tenths as 3/10. From 2.5
    // seconds a decimal number is expected.
    EXPECT_EQ("1/2sec", FormatExposureTime(0.5));
    EXPECT_EQ("3/10sec", FormatExposureTime(0.3));
    EXPECT_EQ("1/125sec", FormatExposureTime(0.008));
    EXPECT_EQ("2.5sec", FormatExposureTime(2.5));
    // A corrupt exposure time far below any shutter's: the reciprocal no longer overflows (the sanitizer
    // stops the test on it), and the nearest fraction is shown.
    EXPECT_EQ("0/10sec", FormatExposureTime(1e-300));
    // The map service's codes do not share one form: 1028 gives "zh-TW" with a hyphen, while 2052
    // gives "zh_CN" with an underscore. An id without an entry, such as 1034 here, falls back to
    // "en".
    EXPECT_EQ("zh-TW", MapLanguageCode(1028));
    EXPECT_EQ("en", MapLanguageCode(1034));
    EXPECT_EQ("de", MapLanguageCode(1031));

    // The origin lies at (171, 86). 90 degrees south is 86 + 90 * 61 / 60 = 177.5, cut to 177,
    // which is below the 147 pixels of the map; 180 degrees west is 171 - 180 = -9. MapPosition
    // gives a point even for values that IsUsablePosition refuses, so huge degrees are held at one
    // billion, as converting a double outside the range of int is undefined. Not a number gives
    // (0, 0).
    struct Case {
        const char* name;
        double latitude, longitude, seconds;
        const char *latitudeRef, *longitudeRef;
        wxPoint position;
    } cases[] = {
        { "seconds only: the map's reference point", 0, 0, 30, "N", "E", wxPoint(171, 86) },
        { "90 degrees south lies below the map", 90, 0, 0, "S", "E", wxPoint(171, 177) },
        { "180 degrees west", 0, 180, 0, "N", "W", wxPoint(-9, 86) },
        { "Munich", 48.15, 11.6667, 0, "N", "E", wxPoint(182, 37) },
        { "corrupt degrees stay within an int", 1e300, -1e300, 0, "N", "E", wxPoint(-1000000000, -1000000000) },
        { "not a number", std::nan(""), std::nan(""), 0, "S", "W", wxPoint(0, 0) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhotoInfo info;
        info.latitude[0] = c.latitude;
        info.latitude[2] = c.seconds;
        info.longitude[0] = c.longitude;
        info.latitudeRef = c.latitudeRef;
        info.longitudeRef = c.longitudeRef;
        EXPECT_EQ(c.position, MapPosition(info));
    }
}

// A path is linked only when it starts with "/", has no "." or ".." as a whole step and holds no
// line break. A dot inside a name, as in a.pdf, is allowed. The empty path fails because it is not
// absolute.
TEST(JobInfoPathTest, OnlyPlainAbsolutePathsAreLinked)
{
    EXPECT_TRUE(IsSafeLinkPath("/srv/Jobs/7/a.pdf"));
    EXPECT_FALSE(IsSafeLinkPath("/srv/Jobs/../../etc/passwd"));
    EXPECT_FALSE(IsSafeLinkPath("/srv/./a"));
    EXPECT_FALSE(IsSafeLinkPath("relative/a.pdf"));
    EXPECT_FALSE(IsSafeLinkPath("/srv/a\nb"));
    EXPECT_FALSE(IsSafeLinkPath(""));
}

// Under a German locale the photo line's numbers show ',' as every other number on screen does, while the map's
// web address keeps its points. Last in the program: the toolkit's locale cannot be taken back.
TEST(JobInfoLocaleTest, PhotoNumbersFollowTheUsersLocale)
{
    // The helper answers with the reason it failed, or with an empty text when the locale is
    // ready. A machine that cannot provide the locale skips the test instead of failing it.
    const wxString failure = qeltest::UseGeneratedGermanLocale();
    if (!failure.empty())
        GTEST_SKIP() << "de_DE.UTF-8 is not available: " << failure;
    ASSERT_TRUE(UseUserLocale());
    PhotoValues v = Photo();
    v.width = 4000;
    v.height = 3000;
    v.aperture = 2.8;
    v.exposureTime = 2.5;
    v.latitude[0] = 48;
    v.latitude[2] = 12.5;
    v.latitudeRef = "N";
    v.longitude[0] = 11;
    v.longitudeRef = "E";
    v.placeName = "Munich";
    v.placeDistance = 7.24;
    v.placeDirection = "W";
    const PhotoInfo info = BuildPhotoInfo(v, "https://map", 1031);
    // One number from each kind of item is looked for: megapixels, aperture, exposure time, GPS
    // seconds and distance. An item formatted without regard to the locale would be missing here.
    for (const char* shown : { "(12,0MP)", "F2,8", "2,5", "12,5''", "7,2km" })
        EXPECT_TRUE(info.text.Contains(wxString::FromUTF8(shown))) << shown << " in " << info.text;
    EXPECT_FALSE(info.text.Contains("12.5")) << info.text;
    // A comma already separates latitude and longitude in the address, so a decimal comma in
    // 48.0034722222 would split one number into two.
    EXPECT_TRUE(info.mapLink.StartsWith("https://map?q=48.")) << info.mapLink;
}
