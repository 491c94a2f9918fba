/*
 * Holds two constant tables of reference values for great-circle work: pairs of places with the
 * distance and azimuth between them, and locators with the centre each stands for. The tables
 * belong together: every locator used in a pair has one entry in the second, so a wrong result for
 * a pair can be traced either to reading the locator or to the great-circle calculation. A pair
 * with a new locator therefore calls for its centre as well. Both tables are inline constexpr, so
 * several source files of one program may include them without duplicate definitions.
 */
#pragma once

// Places and what Hamlib makes of them, recorded from Hamlib 4.5.4's dummy
// rotator on Debian 12:
//
//   rotctl -m 1 l LOCATOR                     -> longitude, latitude of its centre
//   rotctl -m 1 B LON1 LAT1 LON2 LAT2         -> distance (km), azimuth (degrees)
//
// with the centre that "l" gave for a locator, and the numbers as typed for
// coordinates (south and west negative). tst_greatcircle holds the panel to
// these numbers; tst_hamlib_qrb asks rotctl again where it is installed.
// Hamlib rounds the azimuth to the whole degree and gives 360 for north.

struct HamlibPair {
    const char *name;
    // Coordinates are latitude first, the other way round from rotctl's arguments: "0, 90" is on
    // the equator at 90 east. They come signed, or with N, S, E and W before or after the number.
    const char *from; // what the aim entry takes: a locator or coordinates
    const char *to;
    double distanceKm;
    double azimuth;
};

// North appears both as 0 ("Due north") and as 360 ("To the north pole"), so azimuths have to be
// compared around the circle, not by plain subtraction. Identical and exactly antipodal places
// have no single direction, and their rows carry 0. Distances follow 111.2 km to the degree: "Due
// north" is 20 degrees, so 2224 km, and half way round is 20016 km. At a pole the longitude typed
// for it sets the direction: from "90, 0" to 11.58 east is 180 - 11.58 = 168.42, recorded as 168.
inline constexpr HamlibPair kHamlibPairs[] = {
    {"Munich to New York", "JN58td", "FN20xr", 6492.440355, 297},
    {"Munich to Sydney", "JN58", "QF56", 16322.874398, 78},
    {"London to Tokyo", "IO91wm", "PM95vq", 9561.610759, 32},
    {"Cape Town to Munich", "-33.9, 18.4", "48.15, 11.58", 9149.160708, 355},
    {"Munich to Cape Town", "48.15N 11.58E", "33.9S 18.4E", 9149.160708, 174},
    {"Rio to Perth", "GG87jc", "OF78vb", 13522.266993, 159},
    {"Honolulu to Auckland", "BL11bh", "RF73lc", 7072.276029, 204},
    {"Fiji across the date line east", "RH91", "AH45", 1154.914904, 69},
    {"Samoa across the date line west", "-13.8, -171.8", "-17.78, 177.92", 1185.339377, 247},
    {"Anchorage to Kamchatka", "BP51", "QO92", 3205.988921, 276},
    {"Tokyo to Los Angeles", "PM95", "DM04", 8793.822073, 55},
    {"Near the north pole", "89.9, 0", "89.9, 90", 15.726051, 45},
    {"From the north pole", "90, 0", "48.15, 11.58", 4653.720000, 168},
    {"To the north pole", "48.15, 11.58", "90, 0", 4653.720000, 360},
    {"From the south pole", "-90, 0", "-33.9, 18.4", 6238.320000, 18},
    {"To the south pole", "-33.9, 18.4", "-90, 0", 6238.320000, 180},
    {"Pole to pole", "90, 0", "-90, 0", 20016.000000, 0},
    {"Near the south pole across", "-89.5, 170", "-89.5, -170", 19.309440, 100},
    {"Svalbard to Antarctica", "JQ78", "-77.85, 166.67", 19372.883104, 98},
    {"Identical locators", "JN58td", "JN58td", 0.000000, 0},
    {"Identical coordinates", "-33.9, 18.4", "-33.9, 18.4", 0.000000, 0},
    {"Antipodal on the equator", "0, 0", "0, 180", 20016.000000, 0},
    {"Antipodal Munich", "48.15, 11.58", "-48.15, -168.42", 20016.000000, 0},
    {"Antipodal Madrid to Wellington", "40, -3.7", "-40, 176.3", 20016.000000, 0},
    {"Nearly antipodal", "48.15, 11.58", "-48, -168.4", 19999.253940, 355},
    {"Due east on the equator", "0, 0", "0, 90", 10008.000000, 90},
    {"Due west on the equator", "0, 0", "0, -90", 10008.000000, 270},
    {"Due north", "10, 20", "30, 20", 2224.000000, 0},
    {"Due south", "30, 20", "10, 20", 2224.000000, 180},
    {"Short hop eight characters", "JN58td25", "JN58td35", 0.618256, 90},
    {"Ten characters to ten", "JN58td25xx", "JN58te00aa", 2.617423, 316},
    {"Ten characters across the world", "IO91wm07ab", "QF56od41kk", 16995.519905, 61},
    {"Eight characters to four", "FN31pr21", "EM12", 2372.788922, 252},
    {"Four to six", "KP20", "KO85us", 910.330705, 120},
    {"Six to coordinates", "JO62qm", "55.75, 37.62", 1610.882050, 68},
    {"Buenos Aires to Beijing", "GF05", "OM89", 19356.385447, 31},
    {"Lima to Jakarta", "FH17", "OI33", 17857.435164, 192},
    {"Reykjavik to Hobart", "HP94", "QE37", 17454.211226, 23},
    {"Nairobi to Anchorage", "KI88", "BP51", 13324.792801, 3},
    {"Mumbai to Mexico City", "MK68", "EK09", 15701.166803, 348},
    {"Johannesburg to Honolulu", "KG43", "BL11", 19191.248387, 131},
    {"Ushuaia to Murmansk", "FD55", "KP68", 15934.333574, 37},
    {"Christmas Island to Dakar", "NH89", "IK14", 12859.875517, 281},
    {"Chatham Islands to Azores", "AE15", "HM68", 17445.922168, 95},
    {"Longitude 180 east", "0, 180", "10, 170", 1568.592122, 315},
    {"Longitude 180 west", "0, -180", "10, -170", 1568.592122, 45},
    {"Across the date line near the equator", "0.5, 179.5", "-0.5, -179.5", 157.259550, 135},
    {"Southern hemisphere west", "33.9S 70.6W", "34.6S 58.4W", 1123.395055, 97},
    {"Degree signs and letters", "N48.15 E11.58", "S33.9 W70.6", 12219.082850, 241},
    {"Tiny step north", "48.15, 11.58", "48.16, 11.58", 1.112000, 0},
    {"Tiny step east", "48.15, 11.58", "48.15, 11.59", 0.741907, 90},
    {"Corner of the grid AA00", "AA00aa", "RR99xx", 20016.000000, 0},
    {"Grid corner RR to AA", "RR99", "AA00", 19904.816937, 179},
    {"Equator to the pole along 180", "0, 180", "89.99, -180", 10006.888000, 0},
};

// Longitude stands before latitude, the reverse of the coordinate text in HamlibPair; both are
// doubles, so a swapped entry compiles without complaint.
struct HamlibLocator {
    const char *locator;
    double longitude;
    double latitude;
};

// The centre is the locator's south-west corner plus half its last square. For JN58, J is 9 and N
// is 13 counted from A = 0: 9 * 20 - 180 + 5 * 2 = 10 east and 13 * 10 - 90 + 8 = 48 north; half
// of the 2 by 1 degree square gives 11, 48.5. JN58td adds 19 * 5 and 3 * 2.5 minutes to the corner
// and half of that smaller square, which gives 11.625, 48.145833. Six decimals are about 0.1 m of
// latitude, so a comparison has to allow for that rounding.
inline constexpr HamlibLocator kHamlibLocators[] = {
    {"JN58td", 11.625000, 48.145833},       {"FN20xr", -74.041667, 40.729167},
    {"JN58", 11.000000, 48.500000},         {"QF56", 151.000000, -33.500000},
    {"IO91wm", -0.125000, 51.520833},       {"PM95vq", 139.791667, 35.687500},
    {"GG87jc", -43.208333, -22.895833},     {"OF78vb", 115.791667, -31.937500},
    {"BL11bh", -157.875000, 21.312500},     {"RF73lc", 174.958333, -36.895833},
    {"RH91", 179.000000, -18.500000},       {"AH45", -171.000000, -14.500000},
    {"BP51", -149.000000, 61.500000},       {"QO92", 159.000000, 52.500000},
    {"PM95", 139.000000, 35.500000},        {"DM04", -119.000000, 34.500000},
    {"JQ78", 15.000000, 78.500000},         {"JN58td25", 11.604167, 48.147917},
    {"JN58td35", 11.612500, 48.147917},     {"JN58td25xx", 11.608160, 48.149913},
    {"JN58te00aa", 11.583507, 48.166753},   {"IO91wm07ab", -0.166493, 51.529427},
    {"QF56od41kk", 151.203646, -33.869010}, {"FN31pr21", -72.729167, 41.714583},
    {"EM12", -97.000000, 32.500000},        {"KP20", 25.000000, 60.500000},
    {"KO85us", 37.708333, 55.770833},       {"JO62qm", 13.375000, 52.520833},
    {"GF05", -59.000000, -34.500000},       {"OM89", 117.000000, 39.500000},
    {"FH17", -77.000000, -12.500000},       {"OI33", 107.000000, -6.500000},
    {"HP94", -21.000000, 64.500000},        {"QE37", 147.000000, -42.500000},
    {"KI88", 37.000000, -1.500000},         {"MK68", 73.000000, 18.500000},
    {"EK09", -99.000000, 19.500000},        {"KG43", 29.000000, -26.500000},
    {"BL11", -157.000000, 21.500000},       {"FD55", -69.000000, -54.500000},
    {"KP68", 33.000000, 68.500000},         {"NH89", 97.000000, -10.500000},
    {"IK14", -17.000000, 14.500000},        {"AE15", -177.000000, -44.500000},
    {"HM68", -27.000000, 38.500000},        {"AA00aa", -179.958333, -89.979167},
    {"RR99xx", 179.958333, 89.979167},      {"RR99", 179.000000, 89.500000},
    {"AA00", -179.000000, -89.500000},
};
