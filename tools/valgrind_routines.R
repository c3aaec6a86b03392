# Calls every registered routine of nimbrel2, error paths included, on
# small inputs; tools/valgrind.sh runs it under valgrind. Prints
# "valgrind routines: N passed, M failed", counting the checks below, and
# exits with the handles of a few spaces still open so that R's exit runs
# their finalizers.
ns <- asNamespace("nimbrel2")
routine <- function(name) get(paste0("_nimbrel2_", name), envir = ns)
call_routine <- function(name, ...) .Call(routine(name), ...)

passed <- 0L
failed <- 0L
check <- function(ok, what) {
  if (isTRUE(ok)) {
    passed <<- passed + 1L
  } else {
    failed <<- failed + 1L
    cat("FAILED:", what, "\n")
  }
}
fails_with <- function(expr, pattern) {
  what <- paste(deparse(substitute(expr)), collapse = " ")
  msg <- tryCatch({
    expr
    "no error"
  }, error = conditionMessage)
  check(grepl(pattern, msg, fixed = TRUE), paste(what, "gave:", msg))
}

closed_msg <- "External pointer is no longer valid"
foreign_msg <- "not a noise space handle"
foreign <- getDLLRegisteredRoutines("nimbrel2")$.Call[[1]]$address
odd <- c(0.5, -1.25, NA, NaN, Inf, -Inf, 1e300, -0.0, 2^31, 5e-324)

# Spaces of both variants sampled in 2D, 3D and 4D, ordinary and compact
# (ALTREP) vectors, empty vectors, odd values.
set.seed(1)
for (type in c("F", "S", "smooth", NA_character_)) {
  h <- call_routine("simplex_space_", type, 3)
  for (d in 2:4) {
    name <- paste0("simplex_sample_space_", d, "d")
    v <- do.call(call_routine, c(list(name, h), rep(list(odd), d)))
    check(is.double(v) && length(v) == length(odd), paste(type, name))
    v <- do.call(call_routine, c(list(name, h, as.double(1:5)), rep(list(seq(0.1, 0.5, 0.1)), d - 1)))
    check(length(v) == 5 && all(is.finite(v)), paste(type, name, "compact"))
    check(identical(do.call(call_routine, c(list(name, h), rep(list(double(0)), d))), double(0)),
      paste(type, name, "empty"))
    fails_with(do.call(call_routine, c(list(name, h, c(1, 2)), rep(list(1), d - 1))),
      "All dimension args should have same length")
    fails_with(do.call(call_routine, c(list(name, h, 1:2), rep(list(c(1, 2)), d - 1))),
      "expected 'double' actual 'integer'")
    fails_with(do.call(call_routine, c(list(name, foreign), rep(list(1), d))), foreign_msg)
    fails_with(do.call(call_routine, c(list(name, 1), rep(list(1), d))), "expected 'externalptr'")
    fails_with(do.call(call_routine, c(list(name, NULL), rep(list(1), d))), "expected 'externalptr'")
  }
  check(is.null(call_routine("simplex_sample_close", h)), "close")
  fails_with(call_routine("simplex_sample_close", h), closed_msg)
  fails_with(call_routine("simplex_sample_space_2d", h, 1, 1), closed_msg)
}
fails_with(call_routine("simplex_sample_close", foreign), foreign_msg)
fails_with(call_routine("simplex_sample_close", list()), "expected 'externalptr'")
fails_with(call_routine("simplex_sample_space_2d", new("externalptr"), 1, 1), closed_msg)

# Bad arguments to the space constructor, none of which builds anything.
for (dims in list(1L, 5L, NA_integer_, NA, 3e9, -Inf)) {
  fails_with(call_routine("simplex_space_", "F", dims), "Dimensions out of range!")
}
for (dims in list(2.5, NaN, "3", NULL, c(2, 3))) {
  fails_with(call_routine("simplex_space_", "F", dims), "Expected single integer value")
}
fails_with(call_routine("simplex_space_", 1, 2L), "Expected string vector of length 1")
# A broken generator state fails the seeding, before any table is built.
.Random.seed <- c(10403L, 1L, 2L)
fails_with(call_routine("simplex_space_", "S", 2L), ".Random.seed")
.Random.seed <- c(10403L, 1L, 2L)
fails_with(call_routine("noise4dS_", 1L, 1L, 1L, 1L, 1), ".Random.seed")
set.seed(3)
fails_with(call_routine("simplex_space_", list("S"), 2L), "Expected string vector of length 1")

# A field record as the R functions build it (octaves: count, lacunarity,
# gain, shape), and the routines that take one.
record <- function(type, d, seed, octaves = NULL, continuous = FALSE) {
  r <- list(variant = if (type == "S") "smooth" else "fast", dimensions = d, field_seed = seed,
    continuous = continuous)
  if (is.null(octaves)) return(r)
  c(r, list(octaves = octaves[[1]], lacunarity = octaves[[2]], gain = octaves[[3]],
    fractal = octaves[[4]]))
}
open_space <- function(type, d, seed) call_routine("space_open", record(type, d, seed))
# The values without the count of points beyond reach that gave 0
# (attribute "far").
sample_points <- function(h, type, coords, octaves = NULL, output = "value", params = NULL,
                          seed = 77, far = FALSE) {
  v <- call_routine("sample_points", h, record(type, length(coords), seed, octaves), coords,
    output, params, NULL)
  if (!far) attr(v, "far") <- NULL
  v
}
sample_grid <- function(type, seed, tables, axis_of, octaves = NULL, output = "value",
                        params = NULL) {
  call_routine("sample_grid", NULL, record(type, length(tables), seed, octaves),
    list(tables = tables, axis_of = axis_of), output, params, NULL)
}

# Spaces from a record, the refused records, and the count of live spaces.
count <- call_routine("space_count")
for (type in c("F", "S")) {
  h <- open_space(type, 4L, 4294967295)
  v <- call_routine("simplex_sample_space_4d", h, odd, odd, odd, odd)
  check(is.double(v) && length(v) == length(odd), paste(type, "opened from a record"))
  check(identical(call_routine("space_count"), count + 1L), paste(type, "count"))
  invisible(call_routine("simplex_sample_close", h))
}
for (seed in list(-1, 2^32, NaN, 0.5)) {
  fails_with(call_routine("space_open", record("S", 2L, seed)), "The field's `field_seed`")
}
fails_with(call_routine("space_open", record("S", 7L, 1)), "The field's `dimensions`")
fails_with(call_routine("space_open", record("S", 2L, "1")),
  "The field's `field_seed` must be one number")
fails_with(call_routine("space_open", replace(record("S", 2L, 1), "variant", "S")),
  "Unknown noise variant")
fails_with(call_routine("space_open", list("fast", 2L, 1, FALSE)), "named list")
check(identical(call_routine("space_count"), count), "count after the refused records")

# Grids of every routine, empty ones, refused ones and failed ones.
grids <- list(noise2d_ = 2, noise2dS_ = 2, noise3d_ = 3, noise3dS_ = 3, noise4d_ = 4, noise4dS_ = 4)
for (name in names(grids)) {
  d <- grids[[name]]
  sizes <- c(3L, 2L, 2L, 2L)[seq_len(d)]
  g <- do.call(call_routine, c(list(name), as.list(sizes), 1.5))
  check(identical(dim(g), sizes) && all(is.finite(g)), name)
  g <- do.call(call_routine, c(list(name), as.list(replace(sizes, 1, 0L)), 1.5))
  check(length(g) == 0, paste(name, "empty"))
  g <- do.call(call_routine, c(list(name), as.list(sizes), NaN))
  check(all(g == 0), paste(name, "NaN frequency"))
  fails_with(do.call(call_routine, c(list(name), as.list(replace(sizes, 1, -2L)), 1)), "negative")
  fails_with(do.call(call_routine, c(list(name), as.list(replace(sizes, d, NA)), 1)), "dims")
  fails_with(do.call(call_routine, c(list(name), as.list(rep(65536L, d)), 1)), "exceeds 2147483647")
  fails_with(do.call(call_routine, c(list(name), as.list(replace(sizes, 1, 2.5)), 1)),
    "Expected single integer value")
  fails_with(do.call(call_routine, c(list(name), as.list(sizes), "1")), "Expected single double value")
}

# The batch engine's routines under each kernel valgrind runs: it reports
# no AVX-512 to the processor checks, so "avx512" falls back to avx2 here.
# Every value is checked against the per-point routines: points, plain and
# as fractal sums, with NA and infinite coordinates, recycled length-1
# coordinates and points beyond the reach; grids, a torus among them; a
# grid large enough to be split between two threads.
per_point <- function(h, coords) {
  n <- max(lengths(coords))
  coords <- lapply(coords, rep_len, n)
  v <- do.call(call_routine, c(list(sprintf("simplex_sample_space_%dd", length(coords)), h), coords))
  v[!Reduce(`&`, lapply(coords, is.finite))] <- NA_real_
  v
}
shapes <- list(fbm = function(n) n, billow = function(n) 2 * abs(n) - 1,
  ridged = function(n) 2 * (1 - abs(n))^2 - 1)
# The fractal sum, octave by octave, as R/evaluate.R defines it.
fractal <- function(h, coords, octaves) {
  total <- 0
  weight <- 0
  scale <- 1
  amplitude <- 1
  for (i in seq_len(octaves[[1]])) {
    n <- per_point(h, lapply(coords, `*`, scale))
    total <- total + amplitude * shapes[[octaves[[4]]]](n)
    weight <- weight + amplitude
    scale <- scale * octaves[[2]]
    amplitude <- amplitude * octaves[[3]]
  }
  total / weight
}
# The points of a grid whose coordinate d runs along axis axis_of[d].
grid_points <- function(tables, axis_of) {
  axes <- do.call(expand.grid, lapply(split(tables, axis_of), function(t) seq_along(t[[1]])))
  lapply(seq_along(tables), function(d) tables[[d]][axes[[axis_of[d]]]])
}

kernel_before <- call_routine("simd_kernel", NULL)
threads_before <- call_routine("thread_count", 1L)
octave_specs <- list(list(3L, 2, 0.5, "fbm"), list(2L, 1.75, 0.6, "billow"),
  list(4L, 2.1, 0.45, "ridged"))
u <- seq(0, 2 * pi, length.out = 9)[-9]
grid_cases <- list(
  list(type = "F", tables = list(seq(-2, 2, 0.5), c(0.1, 1.7, NA, 40)), axis_of = 1:2),
  list(type = "S", tables = list(c(-1.5, 0, 2.25), c(0.3, 0.6), c(5, -5, 1e300)), axis_of = 1:3),
  list(type = "S", tables = list(cos(u), sin(u), 2 * cos(u[1:5]), 2 * sin(u[1:5])),
    axis_of = c(1L, 1L, 2L, 2L)),
  list(type = "F", tables = list(cos(u), sin(u), 0.5 * cos(u), 0.5 * sin(u)),
    axis_of = c(1L, 1L, 2L, 2L)))
for (kernel in c("scalar", "avx2")) {
  selected <- call_routine("simd_kernel", kernel)
  cat("kernel", kernel, "runs as", selected, "\n")
  check(identical(call_routine("simd_kernel", NULL), selected), paste(kernel, "selected"))
  for (type in c("F", "S")) {
    for (d in 2:4) {
      h <- open_space(type, d, 77)
      what <- paste(kernel, type, d, "points")
      coords <- c(list(c(odd, seq(-9, 9, length.out = 23))),
        rep(list(c(rev(odd), seq(3, -8, length.out = 23))), d - 1))
      check(identical(sample_points(h, type, coords), per_point(h, coords)), what)
      coords[[d]] <- 0.375
      check(identical(sample_points(h, type, coords), per_point(h, coords)),
        paste(what, "recycled"))
      for (octaves in octave_specs) {
        check(identical(sample_points(h, type, coords, octaves), fractal(h, coords, octaves)),
          paste(what, octaves[[4]]))
      }
      invisible(call_routine("simplex_sample_close", h))
    }
  }
  h <- open_space("F", 2L, 3)
  v <- sample_points(h, "F", list(c(0.5, 3e9, NA, -Inf), 0.25), seed = 3, far = TRUE)
  check(identical(attr(v, "far"), 1) && v[2] == 0 && all(is.na(v[3:4])), paste(kernel, "far"))
  v <- sample_points(h, "F", list(c(0.5, 3e8), 0.25), seed = 3, far = TRUE)
  check(is.null(attr(v, "far")), paste(kernel, "no far points"))
  check(identical(sample_points(h, "F", list(double(0), 1), seed = 3), double(0)),
    paste(kernel, "no points"))
  invisible(call_routine("simplex_sample_close", h))

  for (g in grid_cases) {
    d <- length(g$tables)
    h <- open_space(g$type, d, 5)
    points <- grid_points(g$tables, g$axis_of)
    sizes <- vapply(split(lengths(g$tables), g$axis_of), `[`, 0L, 1L, USE.NAMES = FALSE)
    for (octaves in list(NULL, octave_specs[[3]])) {
      v <- sample_grid(g$type, 5, g$tables, g$axis_of, octaves)
      expected <- if (is.null(octaves)) per_point(h, points) else fractal(h, points, octaves)
      check(identical(v, array(expected, sizes)),
        paste(kernel, g$type, "grid", paste(g$axis_of, collapse = ""), octaves[[4]]))
      on_handle <- call_routine("sample_grid", h, record(g$type, d, 5, octaves),
        list(tables = g$tables, axis_of = g$axis_of), "value", NULL, NULL)
      check(identical(on_handle, v), paste(kernel, g$type, "grid of an open space"))
    }
    invisible(call_routine("simplex_sample_close", h))
  }
  # A regular grid, its axes computed natively.
  layout <- list(dim = c(5L, 4L, 3L), frequency = 0.3, origin = c(1, -2, 0.5))
  continuous <- record("S", 3L, 8, continuous = TRUE)
  v <- call_routine("sample_grid", NULL, continuous, layout, "value", NULL, NULL)
  axes <- call_routine("grid_axes", layout)
  check(identical(v, call_routine("sample_grid", NULL, continuous,
    list(tables = axes, axis_of = 1:3), "value", NULL, NULL)), paste(kernel, "regular grid"))

  # Enough points for several chunks, spread over two threads.
  tables <- list(seq(-40, 40, length.out = 300), seq(7, -3, length.out = 250))
  one <- sample_grid("S", 9, tables, 1:2)
  invisible(call_routine("thread_count", 2L))
  two <- sample_grid("S", 9, tables, 1:2)
  invisible(call_routine("thread_count", 1L))
  check(identical(one, two), paste(kernel, "two threads"))
}
check(identical(call_routine("thread_count", threads_before), 1L), "threads restored")
check(identical(call_routine("simd_kernel", kernel_before), kernel_before), "kernel restored")

# Gradients: the value column is the field's, the derivatives NA where it
# is, and grids give a list of arrays.
for (type in c("F", "S")) {
  for (d in 2:4) {
    h <- open_space(type, d, 31)
    coords <- c(list(c(odd, seq(-9, 9, length.out = 23))),
      rep(list(c(rev(odd), seq(3, -8, length.out = 23))), d - 1))
    for (octaves in c(list(NULL), octave_specs)) {
      what <- paste(type, d, "derivatives", octaves[[4]])
      g <- sample_points(h, type, coords, octaves, "derivatives", seed = 31)
      check(identical(dim(g), c(33L, d + 1L)), paste(what, "shape"))
      check(identical(g[, 1], sample_points(h, type, coords, octaves, seed = 31)), what)
      check(identical(unname(is.na(g[, -1])), matrix(is.na(g[, 1]), 33, d)), paste(what, "NA"))
    }
    invisible(call_routine("simplex_sample_close", h))
  }
}
for (g in grid_cases) {
  d <- length(g$tables)
  v <- sample_grid(g$type, 5, g$tables, g$axis_of, octave_specs[[2]], "derivatives")
  check(length(v) == d + 1 &&
    identical(v[[1]], sample_grid(g$type, 5, g$tables, g$axis_of, octave_specs[[2]])) &&
    all(vapply(v, function(a) identical(dim(a), dim(v[[1]])), TRUE)), "gradient grid")
}
# Curl: the 2D curl is the turned gradient, the 3D one that of the shifted
# potentials; the points and grids go through the same fill.
shifts <- matrix(c(37.1, -83.9, 59.3, -91.3, 29.3, 71.9, 63.7, -41.1, -23.3), 3)
for (type in c("F", "S")) {
  for (d in 2:3) {
    h <- open_space(type, d, 31)
    coords <- c(list(c(odd, seq(-9, 9, length.out = 23))),
      rep(list(c(rev(odd), seq(3, -8, length.out = 23))), d - 1))
    for (octaves in c(list(NULL), octave_specs)) {
      what <- paste(type, d, "curl", octaves[[4]])
      v <- sample_points(h, type, coords, octaves, "curl", params = list(shifts = shifts),
        seed = 31)
      g <- lapply(if (d == 2) list(c(0, 0)) else 1:3, function(k) {
        at <- if (d == 2) coords else Map(`+`, coords, shifts[k, ])
        sample_points(h, type, at, octaves, "derivatives", seed = 31)
      })
      expected <- if (d == 2) cbind(g[[1]][, 3], -g[[1]][, 2]) else
        cbind(g[[3]][, 3] - g[[2]][, 4], g[[1]][, 4] - g[[3]][, 2], g[[2]][, 2] - g[[1]][, 3])
      check(identical(unname(v), expected) && identical(colnames(v), c("x", "y", "z")[1:d]), what)
    }
    invisible(call_routine("simplex_sample_close", h))
  }
}
for (g in grid_cases[1:2]) {
  d <- length(g$tables)
  v <- sample_grid(g$type, 5, g$tables, g$axis_of, octave_specs[[2]], "curl",
    list(shifts = shifts))
  check(length(v) == d && all(vapply(v, function(a) identical(dim(a), lengths(g$tables)), TRUE)),
    "curl grid")
}
# Warping: amount 0 gives the field itself; points and grids alike, with
# NA where a point is.
offsets <- matrix(c(37.1, -83.9, 59.3, -13.7, -91.3, 29.3, 71.9, -47.9, 63.7, -41.1, -23.3, 89.1,
  -17.9, 97.7, -61.1, 31.3), 4)
for (type in c("F", "S")) {
  for (d in 2:4) {
    h <- open_space(type, d, 12)
    coords <- c(list(c(odd, seq(-9, 9, length.out = 23))),
      rep(list(c(rev(odd), seq(3, -8, length.out = 23))), d - 1))
    still <- list(amount = 0, frequency = 1.5, offsets = offsets)
    check(identical(sample_points(h, type, coords, NULL, "warp", params = still, seed = 12),
      sample_points(h, type, coords, seed = 12)), paste(type, d, "warp by 0"))
    moved <- list(amount = 0.8, frequency = 0.5, offsets = offsets)
    v <- sample_points(h, type, coords, octave_specs[[1]], "warp", params = moved, seed = 12)
    check(identical(is.na(v), is.na(sample_points(h, type, coords, seed = 12))),
      paste(type, d, "warp NA"))
    invisible(call_routine("simplex_sample_close", h))
  }
}
v <- sample_grid("S", 3, grid_cases[[3]]$tables, grid_cases[[3]]$axis_of, NULL, "warp",
  list(amount = 1, frequency = 1, offsets = offsets))
check(identical(dim(v), c(8L, 5L)) && all(is.finite(v)), "warp grid")
# Normals: the heightmap is the value, the normals' borders repeat their
# neighbours.
layout <- list(dim = c(6L, 4L), frequency = 0.2, origin = c(1, 2))
for (type in c("F", "S")) {
  n <- call_routine("sample_grid", NULL, record(type, 2L, 4, octave_specs[[3]]), layout,
    "normals", list(factor = 2), NULL)
  value <- call_routine("sample_grid", NULL, record(type, 2L, 4, octave_specs[[3]]), layout,
    "value", NULL, NULL)
  check(identical(names(n), c("heightmap", "x", "y", "z", "slope", "aspect")) &&
    identical(n$heightmap, value) && identical(dim(n$x), c(6L, 8L)) &&
    identical(n$z[1, ], n$z[2, ]) && identical(n$z[, 8], n$z[, 7]) &&
    all(n$slope >= 0 & n$aspect >= 0 & n$aspect < 2 * pi), paste(type, "normals"))
}
fails_with(call_routine("sample_grid", NULL, record("F", 3L, 1), list(dim = c(2L, 2L, 2L),
  frequency = 1, origin = c(0, 0, 0)), "normals", list(factor = 1), NULL),
  "Normals need a 2D grid")

h <- open_space("F", 3L, 1)
fails_with(sample_points(h, "F", list(1, 1, 1), output = "curl", params = list(shifts = 1:9),
  seed = 1), "params$shifts must be a 3 x 3 double matrix")
fails_with(sample_points(h, "F", list(1, 1, 1), output = "warp", params = list(amount = 1),
  seed = 1), "params$offsets must be a 4 x 4 double matrix")
fails_with(sample_points(h, "F", list(1, 1, 1), output = "normals", seed = 1),
  "Unknown output \"normals\"")
invisible(call_routine("simplex_sample_close", h))
h <- open_space("F", 4L, 1)
fails_with(sample_points(h, "F", list(1, 1, 1, 1), output = "curl", seed = 1),
  "A curl needs 2 or 3 coordinates")
invisible(call_routine("simplex_sample_close", h))

h <- open_space("F", 2L, 1)
fails_with(sample_points(h, "F", list(1, "2"), output = "derivatives", seed = 1),
  "coords must be a list of 2 to 4 double vectors")
fails_with(sample_points(h, "F", list(1, 1), list(0L, 2, 0.5, "fbm"), "derivatives", seed = 1),
  "The field's `octaves` must be a whole number")
fails_with(sample_points(h, "S", list(1, 1), seed = 1), "not those of the field described")
invisible(call_routine("simplex_sample_close", h))
fails_with(sample_points(h, "F", list(1, 1), output = "derivatives", seed = 1), closed_msg)

h <- open_space("S", 3L, 1)
for (coords in list(1, list(1), list(1, 1L), list(1, 2, 3, 4, 5), list(1, "2"))) {
  fails_with(call_routine("sample_points", h, record("S", 3L, 1), coords, "value", NULL,
    NULL), "coords must be a list of 2 to 4 double vectors")
}
fails_with(sample_points(h, "S", list(c(1, 2), c(1, 2, 3), 1), seed = 1),
  "All dimension args should have same length")
for (octaves in list(list(0L, 2, 0.5, "fbm"), list(2L, Inf, 0.5, "fbm"))) {
  fails_with(sample_points(h, "S", list(1, 1, 1), octaves, seed = 1), "The field's")
}
fails_with(sample_points(h, "S", list(1, 1, 1), list(2L, 2, 0.5, "wavy"), seed = 1),
  "Unknown fractal \"wavy\"")
fails_with(sample_points(foreign, "S", list(1, 1, 1), seed = 1), foreign_msg)
invisible(call_routine("simplex_sample_close", h))
fails_with(sample_points(h, "S", list(1, 1, 1), seed = 1), closed_msg)
grid_errors <- list(
  list(list(1, 1), c(1, 2), "A grid's tables must be 2 to 4 double vectors, each with its axis"),
  list(list(1, 1), 1L, "A grid's tables must be 2 to 4 double vectors, each with its axis"),
  list(list(1, 1), c(1L, 3L), "A grid's axes must be numbered from 1"),
  list(list(1, 1), c(2L, 2L), "A grid's axes must be numbered from 1"),
  list(list(c(1, 2), c(1, 2, 3)), c(1L, 1L), "The tables of one axis must be equally long"),
  list(list(1, 1L), 1:2, "A grid's tables must be 2 to 4 double vectors"),
  list(list(double(2^20), double(2^20), double(2^13)), 1:3, "Grid too large"),
  list(rep(list(as.double(seq_len(65536))), 4), 1:4, "Grid too large"))
for (e in grid_errors) {
  fails_with(call_routine("sample_grid", NULL, record("F", length(e[[1]]), 1),
    list(tables = e[[1]], axis_of = e[[2]]), "value", NULL, NULL), e[[3]])
}
fails_with(sample_grid("F", -1, list(1, 1), 1:2), "The field's `field_seed`")
fails_with(sample_grid("F", 1, list(1, 1, 1), 1:3, output = "spin"), "Unknown output")
fails_with(call_routine("sample_grid", NULL, record("F", 2L, 1), list(dim = c(2, 2),
  frequency = 0.5, origin = c(0, 0)), "value", NULL, NULL), "A grid needs 1 to 4 integer sizes")

# A grid's axes: the documented formula.
axes <- call_routine("grid_axes", list(dim = c(3L, 0L, 2L), frequency = 0.5,
  origin = c(0.3, -1, 7)))
first <- floor(c(0.3, -1, 7) / 0.5 - (c(3, 0, 2) - 1) / 2 + 0.25)
check(identical(axes[[1]], (first[1] + 0:2 + 0.25) * 0.5), "grid axis values")
check(identical(axes[[2]], double(0)), "empty grid axis")
fails_with(call_routine("grid_axes", list(dim = c(2, 2), frequency = 0.5, origin = c(0, 0))),
  "A grid needs 1 to 4 integer sizes")
fails_with(call_routine("grid_axes", list(dim = c(2L, -1L), frequency = 0.5, origin = c(0, 0))),
  "A grid's sizes must be 0 or more")

# A circle's points, and a seed's field seed as R's generator draws it.
ring <- call_routine("circle", 8L, 2)
check(identical(ring$x[c(1, 3, 5, 7)], c(2, 0, -2, 0)) && identical(ring$y[c(1, 3, 5, 7)], c(0, 2, 0, -2)),
  "circle at its quarter turns")
check(identical(call_routine("circle", 0L, 1), list(x = double(0), y = double(0))), "empty circle")
for (n in list(-1L, NA_integer_)) fails_with(call_routine("circle", n, 1), "n must be a whole number")
fails_with(call_routine("circle", 2.5, 1), "Expected single integer value")
for (seed in c(0, -1, 2147483647)) {
  set.seed(seed, kind = "Mersenne-Twister", normal.kind = "Inversion", sample.kind = "Rejection")
  drawn <- trunc(runif(1) * 4294967296)
  check(identical(call_routine("field_seed", seed), drawn), paste("field seed of", seed))
}
fails_with(call_routine("field_seed", NA_integer_), "supplied seed is not a valid integer")
fails_with(call_routine("field_seed", 2^31), "supplied seed is not a valid integer")

fails_with(sample_grid("F", 1, list(1, 1, 1, 1, 1), 1:5), "The field's `dimensions`")
for (n in list(-1L, NA_integer_, c(1L, 2L))) {
  fails_with(call_routine("thread_count", n), "n must be NULL or a single whole number")
}
for (name in list(NA_character_, 1, c("avx2", "scalar"))) {
  fails_with(call_routine("simd_kernel", name), "name must be NULL or one string")
}
fails_with(call_routine("simd_kernel", "sse9"), "Unknown kernel: \"sse9\"")
check(identical(call_routine("simd_kernel", NULL), kernel_before), "kernel kept after the errors")

# Copies of a handle share its state; the finalizer of a closed handle, and
# of a dropped open one, runs at the collection.
h <- call_routine("simplex_space_", "S", 4L)
copies <- list(h, h)
invisible(call_routine("simplex_sample_close", copies[[2]]))
fails_with(call_routine("simplex_sample_space_4d", h, 1, 1, 1, 1), closed_msg)
for (i in 1:5) call_routine("simplex_space_", if (i %% 2) "S" else "F", 2L)
rm(h, copies)
invisible(gc())

# The exported functions, which reach the same routines.
s <- nimbrel2::noise_space("smooth", 3, seed = 2)
check(length(nimbrel2::noise_sample(s, c(0.1, NA), 0.2, 0.3)) == 2, "noise_sample")
# A copy as saveRDS() or a cluster would send it builds its tables on first use.
copy <- unserialize(serialize(s, NULL))
check(identical(nimbrel2::noise_sample(copy, 0.1, 0.2, 0.3), nimbrel2::noise_sample(s, 0.1, 0.2, 0.3)),
  "restored space")
close(copy)
check(identical(dim(nimbrel2::noise_grid(c(2, 3), type = "fast", seed = 1)), c(2L, 3L)),
  "noise_grid")
close(s)
close(s)

# Left open for R's exit.
open_at_exit <- list(call_routine("simplex_space_", "F", 2L), call_routine("simplex_space_", "S", 4L),
  nimbrel2::noise_space("fast", 2))

cat(sprintf("valgrind routines: %d passed, %d failed\n", passed, failed))
quit(save = "no", status = if (failed > 0) 1 else 0)
