// Tolerances and angle literals of the geometry kernel.
//
// The kernel writes pi and its multiples as these short literals, not as full-precision values;
// results (angle wraps, quarter-turn snaps, quadrant numbers) depend on them, so every file of
// the kernel uses these names rather than M_PI or std::numbers.
#pragma once

// General tolerance of comparisons, divisors and null vectors.
inline constexpr double GEOM_EPS = 1e-5;
// Per-coordinate tolerance of CDPoint equality.
inline constexpr double GEOM_POINT_EPS = 1e-4;
// Polynomial roots, bisection and the Romberg integrator's stop.
inline constexpr double GEOM_ROOT_EPS = 1e-8;
// A vanishing quadratic term; a Bezier chord that counts as a point.
inline constexpr double GEOM_ZERO_EPS = 1e-10;

inline constexpr double GEOM_PI = 3.14159265;
inline constexpr double GEOM_2PI = 6.2831853;
inline constexpr double GEOM_HALF_PI = 1.570796325;
inline constexpr double GEOM_3HALF_PI = 4.712388975;

// Start value of nearest-candidate searches.
inline constexpr double GEOM_FAR = 2147483647.0;
