# Every call into the package's native library, one wrapper per routine
# that R uses. The routine `_nimbrel2_<name>` runs the C++ function
# nimbrel2::<name>, and R calls it only through <name>() here (see
# src/binding/routines.h, which lists them). Each takes clean values: the
# user-facing functions check their arguments first.

# The noise-space interface.
simplex_sample_close <- function(handle) .Call(`_nimbrel2_simplex_sample_close`, handle)

# Spaces: a handle to new tables for a field record (field_record()); the
# number of spaces whose tables are alive.
space_open <- function(record) .Call(`_nimbrel2_space_open`, record)
space_count <- function() .Call(`_nimbrel2_space_count`)

# Evaluation (see R/evaluate.R): a field at points, or on a grid.
sample_points <- function(handle, record, coords, output, params, progress) {
  .Call(`_nimbrel2_sample_points`, handle, record, coords, output, params, progress)
}
sample_grid <- function(handle, record, layout, output, params, progress) {
  .Call(`_nimbrel2_sample_grid`, handle, record, layout, output, params, progress)
}

# A field of 3 or 4 dimensions on a sphere: at points, or on the grid of
# every longitude and latitude (and time) of `sphere`, list(lon, lat, t,
# radius, scale, grid); output "value" or "tangent" (the value and its
# derivatives east and north, times scale, and by time), or on a grid
# "terrain" with `params` as for sample_grid().
sample_sphere <- function(handle, record, sphere, output, params, progress) {
  .Call(`_nimbrel2_sample_sphere`, handle, record, sphere, output, params, progress)
}

# sample_grid() on a thread of its own (src/binding/pending.cpp): start it,
# collect its result (once), or stop it. The space behind `handle` must
# stay open until the evaluation is collected or stopped.
sample_grid_start <- function(handle, record, layout, output, params) {
  .Call(`_nimbrel2_sample_grid_start`, handle, record, layout, output, params)
}
sample_grid_collect <- function(pending) .Call(`_nimbrel2_sample_grid_collect`, pending)
sample_grid_stop <- function(pending) .Call(`_nimbrel2_sample_grid_stop`, pending)

# Regular grids, list(dim, frequency, origin): the coordinates along each
# axis; the lattice index of each axis' first element and the largest
# coordinate magnitude of the grid's points, list(first, reach).
grid_axes <- function(layout) .Call(`_nimbrel2_grid_axes`, layout)
grid_extent <- function(layout) .Call(`_nimbrel2_grid_extent`, layout)

# The largest coordinate magnitude at which a variant's noise of
# `dimensions` coordinates evaluates every point.
reach_limit <- function(variant, dimensions) .Call(`_nimbrel2_reach_limit`, variant, dimensions)

# The n points, from angle 0, evenly round a circle of the given radius:
# list(x = radius * cos(2 * pi * k / n), y = radius * sin(2 * pi * k / n))
# for k from 0 to n - 1, each product rounded once, from the package's own
# sine and cosine.
circle <- function(n, radius) .Call(`_nimbrel2_circle`, n, radius)

# The field seed for a whole number `seed`, as set.seed(seed) would draw it.
field_seed <- function(seed) .Call(`_nimbrel2_field_seed`, seed)

# The engine's settings: get (NULL) or set the thread count, and get or
# select the batch kernel; each returns the value before (threads) or now
# in use (kernel).
thread_count <- function(n) .Call(`_nimbrel2_thread_count`, n)
simd_kernel <- function(name) .Call(`_nimbrel2_simd_kernel`, name)
