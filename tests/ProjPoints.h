/*
 * Holds a table of points with their place on a flat map centred on a station, and the radius of
 * the sphere behind the figures. In this projection a straight line from the centre keeps its true
 * length and direction, so a row also fixes a great-circle path: hypot(east, north) is the
 * distance and atan2(east, north) the bearing clockwise from north. The first row gives about 6488
 * km and -62.6 degrees, that is 297.4. Every length scales with the radius, so metres can be
 * compared only on the same sphere: a degree is 111.195 km here.
 */
#pragma once

// Places projected by PROJ's azimuthal equidistant projection on a sphere,
// centred on a station, recorded from PROJ 9.1.1 (Debian 12's proj-bin):
//
//   echo "LON LAT" | proj -f %.4f +proj=aeqd +R=6371008.8 +lat_0=STATION_LAT +lon_0=STATION_LON
//
// which prints x (east) and y (north) in metres. tst_azimuthal holds the
// panel's projection to these numbers; tst_proj_aeqd asks proj again where
// it is installed. South and west are negative. Both hemispheres, both sides
// of the date line, the poles and the last degrees before the antipode (the
// antipode itself has no direction: proj answers "*").

struct ProjPoint {
    // The entries are filled in by position and all the numbers are doubles, so a swapped latitude
    // and longitude compile unnoticed. Latitude comes first for both the station and the point,
    // while proj reads longitude first, so a row has to be turned round before it is given to
    // proj. Angles are in degrees. East and north are measured from the station, with north along
    // its own meridian: a negative eastMetres means the point lies to the left of that meridian on
    // the map, whatever the sign of its longitude.
    const char *name;
    double stationLatitude;
    double stationLongitude;
    double latitude;
    double longitude;
    double eastMetres;
    double northMetres;
};

// The sphere PROJ was given: the earth's mean radius.
inline constexpr double kProjEarthRadiusMetres = 6371008.8;

// Longitude differences wrap at the date line: Fiji to Apia is -171.76 - 180 = -351.76, plus 360
// is 8.24, so the point lies east. At the south pole the station's longitude 0 sets the axis: Cape
// Town is 56.08 degrees or 6235.8 km away, and sin and cos of 18.42 make that 1970.4 km east and
// 5916.3 km north. One degree from the antipode is 179 * 111195.08 m = 19903919 m; an east part of
// -0.0000 is zero after rounding, and its sign means nothing. Munich's "3 degrees" are of
// longitude, about 2 on the sphere.
inline constexpr ProjPoint kProjPoints[] = {
    {"Munich to New York", 48.15, 11.58, 40.7, -74.0, -5761195.8050, 2984308.0663},
    {"Munich to Tokyo", 48.15, 11.58, 35.68, 139.69, 6018451.7604, 7180854.8493},
    {"Munich to Cape Town", 48.15, 11.58, -33.92, 18.42, 912628.7837, -9105499.1343},
    {"Munich to Rio", 48.15, 11.58, -22.91, -43.17, -7232733.9443, -6304879.1000},
    {"Munich to Perth", 48.15, 11.58, -31.95, 115.86, 13220450.5150, -3169802.6876},
    {"Munich to Alert", 48.15, 11.58, 82.5, -62.35, -869002.3194, 4396504.5829},
    {"Munich to McMurdo", 48.15, 11.58, -77.85, 166.67, 2833742.0033, -16303904.1123},
    {"Munich to Suva", 48.15, 11.58, -18.14, 178.44, 6741646.9915, 15029651.4340},
    {"Munich to Apia", 48.15, 11.58, -13.83, -171.76, 1619497.3190, 16105261.1967},
    {"Munich to Longyearbyen", 48.15, 11.58, 78.22, 15.65, 96705.1201, 3346604.2732},
    {"Munich to 1 degree from the antipode", 48.15, 11.58, -47.15, -168.42, -0.0000, 19903919.3618},
    {"Munich to 3 degrees from the antipode", 48.15, 11.58, -48.15, -165.42, -19788802.0241,
     -385995.1746},
    {"Sydney to New York", -33.87, 151.21, 40.7, -74.0, 14564078.9001, 6598596.0900},
    {"Sydney to Tokyo", -33.87, 151.21, 35.68, 139.69, -1347770.7042, 7708823.8341},
    {"Sydney to Cape Town", -33.87, 151.21, -33.92, 18.42, -6790301.1937, -8669604.3654},
    {"Sydney to Rio", -33.87, 151.21, -22.91, -43.17, 3631198.7986, -13023897.4002},
    {"Sydney to Perth", -33.87, 151.21, -31.95, 115.86, -3271191.3933, -357689.6718},
    {"Sydney to Alert", -33.87, 151.21, 82.5, -62.35, 1361746.4303, 14391626.9689},
    {"Sydney to McMurdo", -33.87, 151.21, -77.85, 166.67, 396077.5590, -4932225.4167},
    {"Sydney to Suva", -33.87, 151.21, -18.14, 178.44, 2891671.9827, 1412586.7977},
    {"Sydney to Apia", -33.87, 151.21, -13.83, -171.76, 4030080.8971, 1609460.5425},
    {"Sydney to Longyearbyen", -33.87, 151.21, 78.22, 15.65, -2810457.5271, 14384100.7247},
    {"Sydney to 1 degree from the antipode", -33.87, 151.21, 34.87, -28.79, -0.0000, 19903919.3618},
    {"Sydney to 3 degrees from the antipode", -33.87, 151.21, 33.87, -25.79, -19736045.5052,
     288021.6796},
    {"Honolulu to New York", 21.31, -157.86, 40.7, -74.0, 6334405.4377, 4857572.3310},
    {"Honolulu to Tokyo", 21.31, -157.86, 35.68, 139.69, -5402966.4396, 3052244.3787},
    {"Honolulu to Cape Town", 21.31, -157.86, -33.92, 18.42, 4433319.3422, -18029104.1459},
    {"Honolulu to Rio", 21.31, -157.86, -22.91, -43.17, 12893603.7807, -3433147.0436},
    {"Honolulu to Perth", 21.31, -157.86, -31.95, 115.86, -9330156.0363, -5652870.1738},
    {"Honolulu to Alert", 21.31, -157.86, 82.5, -62.35, 1072751.2964, 7664079.9000},
    {"Honolulu to McMurdo", 21.31, -157.86, -77.85, 166.67, -1402496.3395, -11174016.0315},
    {"Honolulu to Suva", 21.31, -157.86, -18.14, 178.44, -2713045.0432, -4306252.3929},
    {"Honolulu to Apia", 21.31, -157.86, -13.83, -171.76, -1599016.1589, -3874724.2510},
    {"Honolulu to Longyearbyen", 21.31, -157.86, 78.22, 15.65, 209225.5300, 8937544.6835},
    {"Honolulu to 1 degree from the antipode", 21.31, -157.86, -20.31, 22.14, -0.0000,
     19903919.3618},
    {"Honolulu to 3 degrees from the antipode", 21.31, -157.86, -21.31, 25.14, -19703449.6865,
     -187504.4545},
    {"Fiji on the date line to New York", -17.7, 180.0, 40.7, -74.0, 10014837.9307, 7663956.4420},
    {"Fiji on the date line to Tokyo", -17.7, 180.0, 35.68, 139.69, -4209712.9907, 5959989.6088},
    {"Fiji on the date line to Cape Town", -17.7, 180.0, -33.92, 18.42, -4492407.7483,
     -13209370.9806},
    {"Fiji on the date line to Rio", -17.7, 180.0, -22.91, -43.17, 9974647.1911, -9102661.1040},
    {"Fiji on the date line to Perth", -17.7, 180.0, -31.95, 115.86, -5847904.9334, -2999279.5135},
    {"Fiji on the date line to Alert", -17.7, 180.0, 82.5, -62.35, 1529720.6639, 12252787.0224},
    {"Fiji on the date line to McMurdo", -17.7, 180.0, -77.85, 166.67, -375092.6592, -6717530.4628},
    {"Fiji on the date line to Suva", -17.7, 180.0, -18.14, 178.44, -164842.5984, -49613.6298},
    {"Fiji on the date line to Apia", -17.7, 180.0, -13.83, -171.76, 890133.9428, 412207.5531},
    {"Fiji on the date line to Longyearbyen", -17.7, 180.0, 78.22, 15.65, -833299.6859,
     13206678.9032},
    {"Fiji on the date line to 1 degree from the antipode", -17.7, 180.0, 18.7, 0.0, -0.0000,
     19903919.3618},
    {"Fiji on the date line to 3 degrees from the antipode", -17.7, 180.0, 17.7, 3.0,
     -19696699.7743, 156813.0276},
    {"Near the north pole to New York", 89.5, 30.0, 40.7, -74.0, -5322528.2201, 1368178.7654},
    {"Near the north pole to Tokyo", 89.5, 30.0, 35.68, 139.69, 5692637.1416, 2074946.2071},
    {"Near the north pole to Cape Town", 89.5, 30.0, -33.92, 18.42, -2739414.9330, -13448655.8317},
    {"Near the north pole to Rio", 89.5, 30.0, -22.91, -43.17, -11988944.3134, -3672582.4483},
    {"Near the north pole to Perth", 89.5, 30.0, -31.95, 115.86, 13515196.6312, -1051975.4546},
    {"Near the north pole to Alert", 89.5, 30.0, 82.5, -62.35, -833285.2859, 89475.7577},
    {"Near the north pole to McMurdo", 89.5, 30.0, -77.85, 166.67, 13219421.7288, 13232011.3108},
    {"Near the north pole to Suva", 89.5, 30.0, -18.14, 178.44, 6333970.2520, 10276853.6424},
    {"Near the north pole to Apia", 89.5, 30.0, -13.83, -171.76, 4307974.6432, 10767175.1294},
    {"Near the north pole to Longyearbyen", 89.5, 30.0, 78.22, 15.65, -324461.6952, -1213460.2923},
    {"Near the north pole to 1 degree from the antipode", 89.5, 30.0, -88.5, -150.0, -0.0000,
     19903919.3618},
    {"Near the north pole to 3 degrees from the antipode", 89.5, 30.0, -87.0, -90.0, -18389381.9645,
     7080951.7781},
    {"South pole to New York", -90.0, 0.0, 40.7, -74.0, -13970205.5827, 4005891.9889},
    {"South pole to Tokyo", -90.0, 0.0, 35.68, 139.69, 9040745.7551, -10656710.3955},
    {"South pole to Cape Town", -90.0, 0.0, -33.92, 18.42, 1970395.9187, 5916332.6679},
    {"South pole to Rio", -90.0, 0.0, -22.91, -43.17, -5103926.6437, 5440835.9266},
    {"South pole to Perth", -90.0, 0.0, -31.95, 115.86, 5808499.4531, -2815446.2737},
    {"South pole to Alert", -90.0, 0.0, 82.5, -62.35, -16990643.5210, 8901381.8861},
    {"South pole to McMurdo", -90.0, 0.0, -77.85, 166.67, 311490.2245, -1314621.4238},
    {"South pole to Suva", -90.0, 0.0, -18.14, 178.44, 217530.9676, -7987516.9100},
    {"South pole to Apia", -90.0, 0.0, -13.83, -171.76, -1213880.6919, -8382291.2993},
    {"South pole to Longyearbyen", -90.0, 0.0, 78.22, 15.65, 5045928.9851, 18011786.9558},
    {"South pole to 1 degree from the antipode", -90.0, 0.0, 89.0, 180.0, 0.0000, -19903919.3618},
    {"South pole to 3 degrees from the antipode", -90.0, 0.0, 87.0, -120.0, -17044704.2737,
     -9840764.6007},
};
