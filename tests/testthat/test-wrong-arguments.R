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
    list("noise2d_", list(2.5, 2L, "1"), real)
  )
  for (case in cases) {
    expect_error(do.call(call_routine, c(case[1], case[[2]])), case[[3]], fixed = TRUE,
      info = paste(case[[1]], deparse(case[[2]])))
  }
  # The argument counts are registered, so R refuses other counts itself.
  expect_error(call_routine("noise2d_", 2L, 2L), "Incorrect number of arguments")
  expect_error(call_routine("simplex_sample_space_2d", h, 1, 1, 1), "Incorrect number of arguments")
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
      list(NULL, 1, list(), s$handle, foreign_pointer())),
    list(noise_sample, list(space = s, y = 1), "x", list("a", list(1), NA_character_, 1 + 0i, NULL,
      structure(1, class = "integer64"), as.Date("2020-01-02"), Sys.time(), as.difftime(1, units = "secs"))),
    list(noise_sample, list(space = s), "x", list(data.frame(id = 1:2, x = 1, y = 2),
      data.frame(y = 1, z = 2), cbind(x = 1, x = 2, y = 3), matrix(1, 1, 5), data.frame(x = factor(1), y = 2))),
    list(noise_sample, list(space = s, x = 1), "y", list("a", list(1), factor(1))),
    list(noise_sample, list(space = s, x = 1, y = 1), "z", list(TRUE, "1")),
    list(noise_grid, list(), "dim", list("3", NA, c(2.5, 3), c(-1, 2), list(2, 2), NULL, rep(2, 5))),
    list(noise_grid, list(dim = c(2, 2)), "frequency", list(NA, "1", NULL, Inf, c(1, 2), 0, -0.5)),
    list(noise_grid, list(dim = c(2, 2)), "origin", list(NA, "1", NULL, Inf, c(1, 2, 3), list(0))),
    list(noise_loop, list(dim = 4, frames = 2), "origin", list(c(1, 2), NaN)),
    list(noise_grid, list(dim = c(2, 2)), "type", list(NA, 2, list("fast"))),
    list(noise_grid, list(dim = c(2, 2)), "seed", list(NaN, "7", TRUE)),
    list(fractal_sample, list(space = s, x = 1, y = 1), "octaves", list(0, NA, "4", 2.5)),
    list(fractal_sample, list(space = s, x = 1, y = 1), "lacunarity", list(-2, NA, "2", NULL)),
    list(fractal_sample, list(space = s, x = 1, y = 1), "gain", list(0, Inf, list(0.5))),
    list(fractal_sample, list(space = s, x = 1, y = 1), "fractal", list(NA, "fbn", 1)),
    list(fractal_sample, list(x = 1, y = 1), "space", list(NULL, s$handle)),
    list(fractal_grid, list(), "dim", list(c(2, NA), "2")),
    list(noise_tileable, list(), "dim", list(c(2, 2, 2), c(2, -2))),
    list(noise_loop, list(dim = 4), "frames", list(0, NA, "2", 1e10)),
    list(noise_loop, list(dim = 4, frames = 2), "radius", list(-1, NaN, "1")),
    list(grid_coordinates, list(), "dim", list("a", c(1, 2, 3, 4, 5))),
    list(noise_raster, list(), "m", list(1, matrix("a"), NULL, list())),
    list(noise_raster, list(m = m), "palette", list(1, NA_character_, character(0))),
    list(noise_raster, list(m = m), "range", list(c(1, 0), NA, "a", c(0, Inf))),
    list(is_open, list(), "space", list(NULL, s$handle, 1))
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

test_that("a broken state of R's generator is an R error, not a half-built space", {
  had <- exists(".Random.seed", envir = globalenv(), inherits = FALSE)
  old <- get0(".Random.seed", envir = globalenv(), inherits = FALSE)
  on.exit(if (had) assign(".Random.seed", old, envir = globalenv()) else rm(".Random.seed", envir = globalenv()))
  for (routine_args in list(list("simplex_space_", "S", 2L), list("noise3dS_", 2L, 2L, 2L, 1))) {
    assign(".Random.seed", c(10403L, 1L, 2L), envir = globalenv())
    expect_error(do.call(call_routine, routine_args), ".Random.seed", fixed = TRUE)
  }
})
