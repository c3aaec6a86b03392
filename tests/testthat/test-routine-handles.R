test_that("the type string maps to the smooth variant only for exactly S", {
  for (type in c("S", "s", "", "smooth", "SS", "F", NA_character_)) {
    set.seed(7)
    h <- call_routine("simplex_space_", type, 2L)
    v <- call_routine("simplex_sample_space_2d", h, c(0.3, 1.7), c(0.2, -4.1))
    set.seed(7)
    ref <- call_routine("simplex_space_", if (identical(type, "S")) "S" else "F", 2L)
    expect_identical(v, call_routine("simplex_sample_space_2d", ref, c(0.3, 1.7), c(0.2, -4.1)))
    call_routine("simplex_sample_close", h)
    call_routine("simplex_sample_close", ref)
  }
  set.seed(7)
  fast <- call_routine("simplex_space_", "F", 2L)
  set.seed(7)
  smooth <- call_routine("simplex_space_", "S", 2L)
  expect_false(identical(
    call_routine("simplex_sample_space_2d", fast, 0.3, 0.2),
    call_routine("simplex_sample_space_2d", smooth, 0.3, 0.2)
  ))
})

test_that("a handle is a bare external pointer", {
  h <- call_routine("simplex_space_", "S", 3L)
  expect_type(h, "externalptr")
  expect_null(attributes(h))
  call_routine("simplex_sample_close", h)
})

test_that("bad dimension counts fail without a draw from the generator", {
  for (dims in list(1L, 5L, -1L, NA_integer_, NA_real_, Inf, -Inf, 3e9, -3e9, NA)) {
    expect_equal(draws_taken(
      expect_error(call_routine("simplex_space_", "F", dims), "Dimensions out of range!",
        fixed = TRUE)
    ), 0)
  }
  expect_equal(draws_taken(call_routine("simplex_space_", "F", 3)), 1)
})

test_that("a whole double is an integer dimension count", {
  set.seed(3)
  a <- call_routine("simplex_space_", "F", 3)
  set.seed(3)
  b <- call_routine("simplex_space_", "F", 3L)
  expect_identical(
    call_routine("simplex_sample_space_3d", a, 0.1, 0.2, 0.3),
    call_routine("simplex_sample_space_3d", b, 0.1, 0.2, 0.3)
  )
  call_routine("simplex_sample_close", a)
  call_routine("simplex_sample_close", b)
})

test_that("set.seed repeats a routine's space or grid, and consecutive ones differ", {
  pts <- list(c(0.1, 5.5, -3.2), c(0.7, 2.25, 9.1))
  # Each makes a space or grid and returns values that show its field.
  makers <- list(
    space_fast = function() {
      h <- call_routine("simplex_space_", "F", 2L)
      on.exit(call_routine("simplex_sample_close", h))
      sample_routine(h, pts)
    },
    space_smooth = function() {
      h <- call_routine("simplex_space_", "S", 2L)
      on.exit(call_routine("simplex_sample_close", h))
      sample_routine(h, pts)
    },
    grid_fast = function() call_routine("noise2d_", 8L, 8L, 4),
    grid_smooth = function() call_routine("noise2dS_", 8L, 8L, 4)
  )
  firsts <- list()
  for (name in names(makers)) {
    set.seed(11)
    first <- makers[[name]]()
    second <- makers[[name]]()
    set.seed(11)
    expect_identical(makers[[name]](), first, info = name)
    expect_false(identical(first, second), info = name)
    firsts[[name]] <- first
  }
  # The variants differ from the same draw.
  expect_false(identical(firsts$space_fast, firsts$space_smooth))
  expect_false(identical(firsts$grid_fast, firsts$grid_smooth))
})

test_that("closing clears the handle for every copy; a second close fails", {
  count <- routine("space_count")
  gc()
  start <- .Call(count)
  h <- call_routine("simplex_space_", "S", 4L)
  copy <- h
  expect_identical(.Call(count), start + 1L)
  expect_null(call_routine("simplex_sample_close", h))
  expect_identical(.Call(count), start)
  expect_true(identical(copy, new("externalptr")))
  closed <- "External pointer is no longer valid"
  expect_error(call_routine("simplex_sample_close", copy), closed, fixed = TRUE)
  expect_error(call_routine("simplex_sample_space_2d", h, 1, 1), closed, fixed = TRUE)
  # The finalizer of a closed handle must not free its space a second time.
  rm(h, copy)
  gc()
  expect_identical(.Call(count), start)
})

test_that("a handle restored from a file is closed, not a crash", {
  h <- call_routine("simplex_space_", "F", 2L)
  path <- tempfile(fileext = ".rds")
  saveRDS(h, path)
  restored <- readRDS(path)
  expect_error(call_routine("simplex_sample_space_2d", restored, 1, 1),
    "External pointer is no longer valid", fixed = TRUE)
  call_routine("simplex_sample_close", h)
})

test_that("external pointers this package did not make are refused", {
  foreign <- getDLLRegisteredRoutines("nimbrel2")$.Call[[1]]$address
  expect_type(foreign, "externalptr")
  expect_false(identical(foreign, new("externalptr")))
  msg <- "not a noise space handle"
  expect_error(call_routine("simplex_sample_close", foreign), msg, fixed = TRUE)
  expect_error(call_routine("simplex_sample_space_2d", foreign, 1, 1), msg, fixed = TRUE)
  expect_error(call_routine("simplex_sample_space_3d", foreign, 1, 1, 1), msg, fixed = TRUE)
  expect_error(call_routine("simplex_sample_space_4d", foreign, 1, 1, 1, 1), msg, fixed = TRUE)
  expect_error(call_routine("simplex_sample_space_2d", new("externalptr"), 1, 1),
    "External pointer is no longer valid", fixed = TRUE)
})

test_that("the routine table starts with the eleven routines in order", {
  calls <- getDLLRegisteredRoutines("nimbrel2")$.Call
  expect_identical(names(calls)[1:11], paste0("_nimbrel2_", c(
    "noise2dS_", "noise2d_", "noise3dS_", "noise3d_", "noise4dS_", "noise4d_",
    "simplex_sample_close", "simplex_sample_space_2d", "simplex_sample_space_3d",
    "simplex_sample_space_4d", "simplex_space_"
  )))
  expect_identical(unname(vapply(calls, function(r) r$numParameters, integer(1)))[1:11],
    c(3L, 3L, 4L, 4L, 5L, 5L, 1L, 3L, 4L, 5L, 2L))
})

test_that("a space opened from a record holds the field of a space whose draw gave its seed", {
  pts <- list(c(0.1, 5.5, -3.2, 1e3), c(0.7, 2.25, 9.1, -0.5), c(0, 1, 2, 3), c(-4, 0.5, 0.25, 8))
  for (type in c("F", "S")) {
    for (d in 2:4) {
      set.seed(d)
      seed <- trunc(runif(1) * 4294967296)
      set.seed(d)
      drawn <- call_routine("simplex_space_", type, d)
      record <- list(variant = if (type == "S") "smooth" else "fast", dimensions = d,
        field_seed = seed, continuous = FALSE)
      opened <- NULL
      expect_equal(draws_taken(opened <- call_routine("space_open", record)), 0)
      expect_identical(sample_routine(opened, pts[seq_len(d)]),
        sample_routine(drawn, pts[seq_len(d)]))
      call_routine("simplex_sample_close", drawn)
      call_routine("simplex_sample_close", opened)
    }
  }
  # Integer seeds and the ends of the range are accepted.
  for (seed in list(0, 7L, 4294967295)) {
    h <- call_routine("space_open", list(variant = "smooth", dimensions = 2L, field_seed = seed,
      continuous = TRUE))
    expect_type(h, "externalptr")
    call_routine("simplex_sample_close", h)
  }
})

test_that("the routines that take a field record refuse bad ones and build nothing", {
  count <- routine("space_count")
  start <- .Call(count)
  good <- list(variant = "fast", dimensions = 2L, field_seed = 1, continuous = FALSE)
  h <- call_routine("space_open", good)
  on.exit(call_routine("simplex_sample_close", h))
  layout <- list(dim = c(2L, 2L), frequency = 0.5, origin = c(0, 0))
  with_record <- list(
    function(r) call_routine("space_open", r),
    function(r) call_routine("sample_points", h, r, list(1, 2), "value", NULL, NULL),
    function(r) call_routine("sample_grid", NULL, r, layout, "value", NULL, NULL)
  )
  # An unknown variant is an error, never the fast variant.
  bad <- list(
    list(variant = "F", "Unknown noise variant \"F\""),
    list(variant = "medium", "Unknown noise variant \"medium\""),
    list(variant = NA_character_, "The field's `variant` must be one string"),
    list(field_seed = -1, "The field's `field_seed` must be a whole number from 0 to 4294967295"),
    list(field_seed = 4294967296, "The field's `field_seed` must be a whole number"),
    list(field_seed = 0.5, "The field's `field_seed` must be a whole number"),
    list(field_seed = NaN, "The field's `field_seed` must be finite"),
    list(field_seed = "1", "The field's `field_seed` must be one number"),
    list(dimensions = 5L, "The field's `dimensions` must be a whole number from 2 to 4"),
    list(continuous = NA, "The field's `continuous` must be TRUE or FALSE"),
    list(continuous = 1, "The field's `continuous` must be TRUE or FALSE"),
    list(octaves = 0, lacunarity = 2, gain = 0.5, fractal = "fbm",
      "The field's `octaves` must be a whole number"),
    list(octaves = 2, lacunarity = 2, gain = 0.5, fractal = "turbulence",
      "Unknown fractal \"turbulence\"")
  )
  for (b in bad) {
    record <- utils::modifyList(good, b[names(b) != ""])
    for (f in with_record) expect_error(f(record), b[[length(b)]], fixed = TRUE, info = deparse(b))
  }
  for (f in with_record) expect_error(f(list("fast", 2L, 1, FALSE)), "named list", fixed = TRUE)
  # A handle must hold the record's tables.
  expect_error(call_routine("sample_points", h, utils::modifyList(good, list(variant = "smooth")),
    list(1, 2), "value", NULL, NULL), "not those of the field", fixed = TRUE)
  expect_identical(.Call(count), start + 1L)
})
