# Wrong values for the arguments of the registered routines and of the
# exported functions: each gives a clear R error, or the result its
# conversion defines, and never a crash. Cases that test-routine-*.R
# already covers are not repeated.

foreign_pointer <- function() getDLLRegisteredRoutines("nimbrel2")$.Call[[1]]$address
closed_handle <- function() {
  h <- call_routine("simplex_space_", "F", 2L)
  call_routine("simplex_sample_close", h)
  h
}

test_that("the routines refuse wrong arguments with the conversion messages", {
  h <- call_routine("simplex_space_", "S", 2L)
  on.exit(call_routine("simplex_sample_close", h))
  ext <- "Invalid input type, expected 'externalptr' actual"
  dbl <- "Invalid input type, expected 'double' actual"
  int <- "Expected single integer value"
  real <- "Expected single double value"
  str <- "Expected string vector of length 1"
  closed <- "External pointer is no longer valid"
  cases <- list(
    # Handles.
    list("simplex_sample_space_3d", list(NULL, 1, 1, 1), ext),
    list("simplex_sample_space_4d", list(list(h), 1, 1, 1, 1), ext),
    list("simplex_sample_space_2d", list("h", 1, 1), ext),
    list("simplex_sample_close", list(NA), ext),
    list("simplex_sample_space_3d", list(closed_handle(), 1, 1, 1), closed),
    list("simplex_sample_space_4d", list(closed_handle(), 1, 1, 1, 1), closed),
    # Coordinates.
    list("simplex_sample_space_2d", list(h, NULL, 1), dbl),
    list("simplex_sample_space_3d", list(h, 1, list(1), 1), dbl),
    list("simplex_sample_space_4d", list(h, 1, 1, 1, "1"), dbl),
    list("simplex_sample_space_2d", list(h, 1, NA), dbl),
    list("simplex_sample_space_3d", list(h, NA_integer_, 1, 1), dbl),
    list("simplex_sample_space_2d", list(h, factor(1), 1), dbl),
    list("simplex_sample_space_4d", list(h, 1, 1, foreign_pointer(), 1), dbl),
    # Variant and dimension count.
    list("simplex_space_", list("F", 3 + 0i), int),
    list("simplex_space_", list("F", foreign_pointer()), int),
    list("simplex_space_", list(factor("S"), 2L), str),
    list("simplex_space_", list(TRUE, 2L), str),
    list("simplex_space_", list(NULL, NULL), int),
    # Grid sizes and frequency; the last bad argument is the one reported.
    list("noise2d_", list(NULL, 2L, 1), int),
    list("noise3dS_", list(2L, list(2L), 2L, 1), int),
    list("noise4d_", list(2L, 2L, "2", 2L, 1), int),
    list("noise2dS_", list(2L, c(2L, 3L), 1), int),
    list("noise4dS_", list(2L, 2L, 2L, foreign_pointer(), 1), int),
    list("noise3d_", list(2L, 2L, 2L, NULL), real),
    list("noise4dS_", list(2L, 2L, 2L, 2L, list(1)), real),
    list("noise2d_", list(2L, 2L, TRUE), real),
    list("noise3dS_", list(2L, 2L, 2L, c(1, 2)), real),
    list("noise2d_", list(2.5, 2L, "1"), real),
    list("simplex_space_", list(1, 2.5), int)
  )
  # Each bad argument on its own.
  cases <- c(cases,
    lapply(list(2.5, c(2, 3), NaN, TRUE, "3", NULL, list(3), integer(0)),
      function(dims) list("simplex_space_", list("F", dims), int)),
    lapply(list(1, NULL, c("S", "F"), character(0)),
      function(type) list("simplex_space_", list(type, 2L), str)),
    lapply(list(1, NULL, list(), "x"),
      function(handle) list("simplex_sample_close", list(handle), ext))
  )
  for (case in cases) {
    expect_error(do.call(call_routine, c(case[1], case[[2]])), case[[3]], fixed = TRUE,
      info = paste(case[[1]], deparse(case[[2]])))
  }
  # The argument counts are registered, so R refuses other counts itself.
  expect_error(call_routine("noise2d_", 2L, 2L), "Incorrect number of arguments")
  expect_error(call_routine("simplex_sample_space_2d", h, 1, 1, 1), "Incorrect number of arguments")
  # The routines' errors carry no call.
  err <- expect_error(call_routine("simplex_space_", "F", 7L))
  expect_null(conditionCall(err))
})

test_that("values the conversions accept give the defined results", {
  seeded <- function(...) {
    set.seed(5)
    call_routine(...)
  }
  # Whole doubles are sizes; an integer is a frequency.
  expect_identical(seeded("noise2dS_", 3, 2, 1.5), seeded("noise2dS_", 3L, 2L, 1.5))
  expect_identical(seeded("noise2dS_", 3L, 2L, 3L), seeded("noise2dS_", 3L, 2L, 3))
  # NA of any type is an NA frequency (zeros) or an NA size (R's error).
  for (f in list(NA, NA_integer_)) expect_true(all(call_routine("noise3d_", 2L, 2L, 2L, f) == 0))
  expect_error(call_routine("noise2d_", NA, 2L, 1), "dims", fixed = TRUE)
  # Attributes of coordinate vectors are ignored.
  h <- call_routine("simplex_space_", "F", 2L)
  x <- structure(c(a = 0.5, b = 1.5), class = "anything", extra = TRUE)
  expect_identical(call_routine("simplex_sample_space_2d", h, x, matrix(c(0.25, 0.75))),
    call_routine("simplex_sample_space_2d", h, c(0.5, 1.5), c(0.25, 0.75)))
  call_routine("simplex_sample_close", h)
})

test_that("the exported functions name the argument they refuse", {
  s <- noise_space(seed = 1)
  closed <- noise_space()
  close(closed)
  m <- matrix(0.5, 2, 2)
  # Function, valid arguments, the argument given wrong values, the values.
  cases <- list(
    list(noise_space, list(), "type", list(1, NA_character_, c("fast", "smooth"), NULL, "medium")),
    list(noise_space, list(), "dimensions", list("3", NA, 2.5, NULL, 5, list(3))),
    list(noise_space, list(), "seed", list("1", NA, 1.5, c(1, 2), 2^40, list(1))),
    list(noise_sample, list(x = 1, y = 1), "space",
      list(NULL, 1, list(), s$state$handle, foreign_pointer())),
    list(noise_sample, list(space = s, y = 1), "x", list("a", list(1), NA_character_, 1 + 0i, NULL,
      structure(1, class = "integer64"), as.Date("2020-01-02"), Sys.time(),
      as.difftime(1, units = "secs"))),
    list(noise_sample, list(space = s), "x", list(data.frame(id = 1:2, x = 1, y = 2),
      data.frame(y = 1, z = 2), cbind(x = 1, x = 2, y = 3), matrix(1, 1, 5),
      data.frame(x = factor(1), y = 2))),
    list(noise_sample, list(space = s, x = 1), "y", list("a", list(1), factor(1))),
    list(noise_sample, list(space = s, x = 1, y = 1), "z", list(TRUE, "1")),
    list(noise_grid, list(), "dim",
      list("3", NA, c(2.5, 3), c(-1, 2), list(2, 2), NULL, rep(2, 5))),
    list(noise_grid, list(dim = c(2, 2)), "frequency", list(NA, "1", NULL, Inf, c(1, 2), 0, -0.5)),
    list(noise_grid, list(dim = c(2, 2)), "origin", list(NA, "1", NULL, Inf, c(1, 2, 3), list(0))),
    list(noise_loop, list(dim = 4, frames = 2), "origin", list(c(1, 2), NaN)),
    list(noise_grid, list(dim = c(2, 2)), "type", list(NA, 2, list("fast"))),
    list(noise_grid, list(dim = c(2, 2)), "seed", list(NaN, "7", TRUE)),
    list(fractal_sample, list(space = s, x = 1, y = 1), "octaves", list(0, NA, "4", 2.5)),
    list(fractal_sample, list(space = s, x = 1, y = 1), "lacunarity", list(-2, NA, "2", NULL)),
    list(fractal_sample, list(space = s, x = 1, y = 1), "gain", list(0, Inf, list(0.5))),
    list(fractal_sample, list(space = s, x = 1, y = 1), "fractal", list(NA, "fbn", 1)),
    list(fractal_sample, list(x = 1, y = 1), "space", list(NULL, s$state$handle)),
    list(fractal_grid, list(), "dim", list(c(2, NA), "2")),
    list(noise_tileable, list(), "dim", list(c(2, 2, 2), c(2, -2))),
    list(noise_loop, list(dim = 4), "frames", list(0, NA, "2", 1e10)),
    list(noise_loop, list(dim = 4, frames = 2), "radius", list(-1, NaN, "1")),
    list(grid_coordinates, list(), "dim", list("a", c(1, 2, 3, 4, 5))),
    list(noise_raster, list(), "m", list(1, matrix("a"), NULL, list())),
    list(noise_stretch, list(), "x", list("a", NULL, list(1), factor(1), Sys.Date())),
    list(noise_stretch, list(x = 1:3), "to", list(1, c(0, NA), "a", c(0, Inf))),
    list(noise_stretch, list(x = 1:3), "from", list(1, c(1, 0), c(0, NA), "a")),
    list(noise_raster, list(m = m), "palette", list(1, NA_character_, character(0))),
    list(noise_raster, list(m = m), "range", list(c(1, 0), NA, "a", c(0, Inf))),
    list(is_open, list(), "space", list(NULL, s$state$handle, 1)),
    list(gen_nimbrel, list(y = 1), "x", list("a", NULL, list(1), Sys.Date())),
    list(gen_nimbrel, list(x = 1, z = 1), "t", list("a", factor(1))),
    list(gen_nimbrel, list(x = 1, y = 1), "t", list(1)),
    list(gen_nimbrel, list(x = 1, y = 1), "frequency", list(0, NA, "1", c(1, 2))),
    list(gen_nimbrel, list(x = 1, y = 1), "seed", list(1.5, "a", 2^40)),
    list(gen_nimbrel, list(x = 1, y = 1), "type", list("medium", 1)),
    list(noise_frame, list(), "dim", list(5, c(2, -1))),
    list(noise_frame, list(dim = c(2, 2)), "octaves", list(0, NA)),
    list(noise_frame, list(dim = c(2, 2)), "origin", list(c(1, 2, 3), NA)),
    list(grid_tiles, list(dim = c(4, 4)), "tiles", list(0, c(2, 2, 2), 1.5, 5, "a", NA, NULL)),
    list(grid_tiles, list(tiles = 2), "dim", list(4, c(4, -4))),
    list(grid_tiles, list(dim = c(4, 4), tiles = 2), "frequency", list(0, Inf)),
    list(grid_tiles, list(dim = c(4, 4), tiles = 2), "origin", list(c(1, 2, 3), NaN))
  )
  for (case in cases) {
    for (value in case[[4]]) {
      args <- case[[2]]
      args[case[[3]]] <- list(value)
      expect_error(do.call(case[[1]], args), paste0("`", case[[3]], "`"), fixed = TRUE,
        info = paste(case[[3]], "=", deparse(value)))
    }
  }
  # A closed space is refused by name; closing or printing it again is fine.
  expect_error(noise_sample(closed, 1, 1), "`space` is closed", fixed = TRUE)
  expect_error(fractal_sample(closed, 1, 1), "`space` is closed", fixed = TRUE)
  expect_null(close(closed))
  expect_output(print(closed), "closed")
  close(s)
})

test_that("the exported functions refuse wrong arguments with these messages", {
  space <- noise_space()
  errors <- c(
    "noise_space('medium')" = "`type` must be \"fast\" or \"smooth\" (or \"F\" or \"S\").",
    "noise_space(c('fast', 'smooth'))" = "`type` must be",
    "noise_space(NA_character_)" = "`type` must be",
    "noise_space(dimensions = 5)" = "`dimensions` must be 2, 3 or 4.",
    "noise_space(dimensions = 2.5)" = "`dimensions` must be 2, 3 or 4.",
    "noise_space(dimensions = '3')" = "`dimensions` must be 2, 3 or 4.",
    "noise_space(seed = 1.5)" =
      "`seed` must be NULL or a whole number from -2147483647 to 2147483647.",
    "noise_space(seed = c(1, 2))" = "`seed` must be NULL or a whole number",
    "noise_space(seed = 2^40)" = "It is 1099511627776.",
    "noise_space(continuous = NA)" = "`continuous` must be TRUE or FALSE.",
    "noise_sample(space, 1)" = "`x` and `y` are both needed: give at least two coordinates.",
    "noise_sample(space, NULL, 1)" = "`x` and `y` are both needed",
    "noise_sample(space, 1:3, 1:2)" = "`x` and `y` must have the same length, or length 1.",
    "noise_sample(space, 'a', 1)" = "`x` must be a numeric vector.",
    "noise_sample(space, 1, 1, w = 1)" = "`w` needs `z`.",
    "noise_sample(space, matrix(1, 2, 5))" =
      "A matrix or data frame `x` must have 2, 3 or 4 columns.",
    "noise_sample(space, matrix(1, 2, 2), 1)" =
      "Give the coordinates either as a matrix or data frame `x`",
    "noise_sample(space, data.frame(id = 1:3, x = 0.1, y = 0.2))" =
      "`x` has a column `id`, which is not a coordinate.",
    "noise_sample(space, cbind(x = 1, 2))" = "`x` has an unnamed column, which is not a coordinate",
    "noise_sample(space, cbind(x = 1, x = 2))" = "`x` has more than one column named \"x\".",
    "noise_sample(space, data.frame(x = 1, z = 2))" =
      "A matrix or data frame `x` needs columns named x and y.",
    "noise_sample(space, cbind(x = 1, y = 2, w = 3))" = "`w` needs `z`.",
    "noise_sample(space, structure(c(1, 2), class = 'integer64'), 1)" =
      "`x` must be a plain numeric vector, not an object of class integer64.",
    "noise_sample(space, 1, Sys.Date())" =
      "`y` must be a plain numeric vector, not an object of class Date.",
    "noise_sample(space, data.frame(x = factor(1), y = 2))" = "`x` must be a plain numeric vector",
    "noise_sample(space, 1, 2, 3)" = "`space` has 2 dimensions, but 3 coordinates",
    "noise_grid(5)" = "`dim` must be 2, 3 or 4 whole non-negative numbers.",
    "noise_grid(c(5, -1))" = "`dim` must be 2, 3 or 4 whole non-negative numbers.",
    "noise_grid(c(5, 1.5))" = "`dim` must be",
    "noise_grid(c(5, NA))" = "`dim` must be",
    "noise_grid(c(65536, 65536))" = "`dim` asks for more than 2147483647 elements.",
    "noise_grid(c(5, 5), frequency = Inf)" = "`frequency` must be a single positive finite number.",
    "noise_grid(c(5, 5), frequency = 0)" = "`frequency` must be a single positive finite number.",
    "noise_grid(c(5, 5), type = 's')" = "`type` must be",
    "fractal_grid(c(4, 4), octaves = 0)" = "`octaves` must be a single whole number, 1 or more.",
    "fractal_grid(c(4, 4), octaves = 2.5)" = "`octaves` must be a single whole number",
    "fractal_grid(c(4, 4), lacunarity = 0)" =
      "`lacunarity` must be a single positive finite number.",
    "fractal_grid(c(4, 4), gain = Inf)" = "`gain` must be a single positive finite number.",
    "fractal_grid(c(4, 4), fractal = 'turbulence')" =
      '`fractal` must be "fbm", "ridged" or "billow".',
    "fractal_grid(c(16, 16), octaves = 1100)" =
      "`octaves` must be at most 961 with `lacunarity` = 2 and `gain` = 0.5",
    "fractal_sample(space, 0.3, 0.2, gain = 10, octaves = 400)" =
      "`octaves` must be at most 289 with `lacunarity` = 2 and `gain` = 10",
    "fractal_sample(space, 0.3, 0.2, lacunarity = 1e-3, octaves = 100)" =
      "`octaves` must be at most 97",
    "fractal_grid(c(16, 16), 4, octaves = 40)" =
      "beyond the 1.2e+09 that fast 2D noise can evaluate",
    "noise_grid(c(16, 16), frequency = 1e12)" =
      "beyond the 1.2e+09 that fast 2D noise can evaluate",
    "noise_grid(c(4, 4, 4), frequency = 1e12, type = 'smooth')" =
      "that smooth 3D noise can evaluate",
    "noise_loop(c(8, 8), 4, radius = 1e10)" = "beyond the 1.6e+09 that fast 4D noise can evaluate",
    "noise_loop(c(8, 8), 4, origin = 2e9)" = "Lower `frequency` or `origin`.",
    "noise_loop(c(8, 8), 4, radius = 2e9, octaves = 3)" =
      "Lower `radius`, `octaves` or `lacunarity`.",
    "noise_grid(c(16, 16), frequency = 1e10)" = "Lower `frequency`.",
    "fractal_grid(c(16, 16), 1e-3, octaves = 40)" = "Lower `frequency`, `octaves` or `lacunarity`.",
    "noise_tileable(c(8, 8), 1e10, octaves = 2, lacunarity = 0.5)" = "Lower `frequency`.",
    "noise_grid(c(8, 8), 1e-3, origin = 2e9)" = "Lower `frequency` or `origin`",
    "noise_loop(8, 4, radius = 2e9, type = 'smooth')" = "beyond the 1.2e+09 that smooth 3D noise",
    "noise_tileable(c(8, 8), 1e10, type = 'smooth')" = "beyond the 2.4e+08 that smooth 4D noise",
    "fractal_grid(4)" = "`dim` must be 2, 3 or 4 whole non-negative numbers.",
    "fractal_grid(c(4, 4), frequency = NA)" =
      "`frequency` must be a single positive finite number.",
    "fractal_grid(c(4, 4), origin = c(1, 2, 3))" = "`origin` must be 1 or 2 finite numbers.",
    "fractal_grid(c(4, 4), type = 'slow')" = "`type` must be",
    "fractal_grid(c(4, 4), seed = 0.5)" = "`seed` must be NULL or a whole number",
    "noise_grid(c(4, 4), space = space, seed = 1)" = "Give either `space` or `seed`, not both.",
    "noise_grid(c(4, 4, 4), space = space)" = "`space` has 2 dimensions, but this grid needs 3.",
    "noise_tileable(c(4, 4), space = space)" = "`space` has 2 dimensions, but this grid needs 4.",
    "noise_grid(c(4, 4), space = list())" = "`space` must be a noise space from `noise_space()`.",
    "fractal_sample(space, 1, 2, gain = c(0.5, 0.5))" =
      "`gain` must be a single positive finite number.",
    "fractal_sample(space, 1)" = "`x` and `y` are both needed",
    "fractal_sample(list(), 1, 2)" = "`space` must be a noise space",
    "noise_tileable(c(4, 4, 4))" = "`dim` must be 2 whole non-negative numbers.",
    "noise_tileable(c(4, 4), octaves = NULL)" = "`octaves` must be",
    "noise_loop(c(4, 4, 4), 3)" = "`dim` must be 1 or 2 whole non-negative numbers.",
    "noise_loop(4, frames = 0)" = "`frames` must be a single whole number, 1 or more.",
    "noise_loop(4, 3, radius = -1)" = "`radius` must be a single non-negative finite number.",
    "noise_loop(c(30000, 30000), 3)" = "`dim` and `frames` ask for more than 2147483647 elements.",
    "noise_raster(1:4)" = "`m` must be a numeric matrix.",
    "noise_raster(matrix('a'))" = "`m` must be a numeric matrix.",
    "noise_raster(diag(2), palette = 1:3)" = "`palette` must be a character vector of colours.",
    "noise_raster(diag(2), range = c(1, 0))" =
      "`range` must be NULL or two finite numbers, the lowest first.",
    "grid_coordinates(c(2, -1))" = "`dim` must be 1, 2, 3 or 4 whole non-negative numbers.",
    "gen_nimbrel(1, 1, t = 1)" = "`t` needs `z`.",
    "gen_nimbrel(NULL, 1)" = "`x` is needed.",
    "gen_nimbrel(1:3, 1:2)" = "`x` and `y` must have the same length, or length 1.",
    "gen_nimbrel(1:3, 1, 1, 1:2)" = "`x`, `y`, `z`, and `t` must have the same length",
    "grid_tiles(c(4, 4), 5)" =
      "`tiles` must be 1 or more along each axis, and at most the axis' size.",
    "grid_tiles(c(4, 4, 4), c(1, 2))" = "`tiles` must be 1 or 3 whole numbers."
  )
  for (code in names(errors)) {
    expect_error(eval(parse(text = code)), errors[[code]], fixed = TRUE, info = code)
  }
  close(space)
  expect_error(fractal_sample(space, 1, 2), "`space` is closed.", fixed = TRUE)
})

test_that("a broken state of R's generator is an R error, not a half-built space", {
  had <- exists(".Random.seed", envir = globalenv(), inherits = FALSE)
  old <- get0(".Random.seed", envir = globalenv(), inherits = FALSE)
  on.exit(if (had) {
    assign(".Random.seed", old, envir = globalenv())
  } else {
    rm(".Random.seed", envir = globalenv())
  })
  for (routine_args in list(list("simplex_space_", "S", 2L), list("noise3dS_", 2L, 2L, 2L, 1))) {
    assign(".Random.seed", c(10403L, 1L, 2L), envir = globalenv())
    expect_error(do.call(call_routine, routine_args), ".Random.seed", fixed = TRUE)
  }
})

test_that("a missing argument is named by the function the user called", {
  s <- noise_space(seed = 1)
  on.exit(close(s))
  cases <- list(
    list(quote(noise_sample(s, y = 1)), "x"), list(quote(noise_sample()), "space"),
    list(quote(fractal_sample(s)), "x"), list(quote(gradient_sample(y = 1)), "space"),
    list(quote(curl_sample(s)), "x"), list(quote(warp_sample(s)), "x"),
    list(quote(noise_grid()), "dim"), list(quote(fractal_grid(frequency = 0.1)), "dim"),
    list(quote(gradient_grid()), "dim"), list(quote(curl_grid()), "dim"),
    list(quote(warp_grid()), "dim"), list(quote(surface_normals()), "dim"),
    list(quote(noise_frame()), "dim"), list(quote(noise_tileable()), "dim"),
    list(quote(noise_loop(c(10, 10))), "frames"), list(quote(noise_loop(frames = 2)), "dim"),
    list(quote(grid_coordinates()), "dim"), list(quote(grid_tiles(c(10, 10))), "tiles"),
    list(quote(join_tiles(list())), "tiles"), list(quote(noise_raster()), "m"),
    list(quote(noise_stretch()), "x"), list(quote(gen_nimbrel(y = 1)), "x"),
    list(quote(is_open()), "space"), list(quote(noise_gif(file = "x.gif")), "frames"),
    list(quote(noise_spatraster(diag(2))), "extent"), list(quote(noise_rast()), "x"),
    list(quote(rast_tiles()), "x")
  )
  for (case in cases) {
    code <- deparse(case[[1]])
    err <- expect_error(eval(case[[1]]), sprintf("`%s` is absent but must be supplied.", case[[2]]),
      fixed = TRUE, info = code)
    expect_identical(conditionCall(err)[[1]], case[[1]][[1]], info = code)
  }
})

test_that("errors once raised inside a helper or another package name the function called", {
  skip_if_not_installed("terra")
  skip_if_not_installed("gifski")
  m <- matrix(c(0.1, 0.5, 0.2, 0.9), 2)
  template <- terra::rast(xmin = 0, xmax = 10, ymin = 0, ymax = 10, ncols = 4, nrows = 4,
    crs = "EPSG:32633")
  tile <- rast_tiles(template, 2)[[2]]
  cases <- list(
    list(quote(noise_gif(array(m, c(2, 2, 2)), file.path(tempfile(), "x.gif"))),
      "there is no folder"),
    list(quote(noise_spatraster(m, c(0, 1, 0, 1), crs = "EPSG:99999999")),
      "`crs` is not a coordinate reference system terra knows"),
    list(quote(noise_raster(m, palette = "notacolour")), "\"notacolour\" is not a colour"),
    list(quote(noise_gif(array(m, c(2, 2, 2)), tempfile(), palette = c("red", "#12345"))),
      "\"#12345\" is not a colour"),
    list(quote(noise_gif(array(m, c(2, 2, 2)), tempfile(), range = c(1, 0))),
      "`range` must be NULL or two finite numbers"),
    list(bquote(noise_rast(.(replace(tile, "rows", list(c(1L, NA)))), 0.1)),
      "`x` is a damaged raster tile: its `rows` is not"),
    list(bquote(noise_rast(.(replace(tile, "cols", list("3"))), 0.1)), "its `cols` is not"),
    list(bquote(noise_rast(.(replace(tile, "template", list(list(nrows = 4)))), 0.1)),
      "its `template` is not"),
    list(bquote(noise_rast(.(replace(tile, "rows", list(c(3L, 9L)))), 0.1)), "its `rows` is not")
  )
  for (case in cases) {
    code <- deparse(case[[1]])[1]
    err <- expect_error(eval(case[[1]]), case[[2]], fixed = TRUE, info = code)
    expect_identical(conditionCall(err)[[1]], case[[1]][[1]], info = code)
  }
})
