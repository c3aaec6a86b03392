test_that("type names and letters give the same variants", {
  pts <- list(c(0.1, 2.3), c(-1.7, 0.4))
  for (pair in list(c("fast", "F"), c("smooth", "S"))) {
    a <- noise_space(pair[1], seed = 9)
    b <- noise_space(pair[2], seed = 9)
    expect_identical(noise_sample(a, pts[[1]], pts[[2]]), noise_sample(b, pts[[1]], pts[[2]]))
    close(a)
    close(b)
  }
})

test_that("a space holds the field the native constructor makes from the same draw", {
  pts <- list(c(0.1, 5.5, -3.2), c(0.7, 2.25, 9.1), c(1, 2, 3), c(-4, 0.5, 8))
  for (type in c("fast", "smooth")) {
    for (d in 2:4) {
      set.seed(d + 10)
      h <- call_routine("simplex_space_", if (type == "fast") "F" else "S", d)
      s <- noise_space(type, d, seed = d + 10)
      expect_identical(do.call(noise_sample, c(list(s), pts[seq_len(d)])),
        sample_routine(h, pts[seq_len(d)]))
      set.seed(d + 10)
      unseeded <- noise_space(type, d)
      expect_identical(summary(unseeded)$field_seed, summary(s)$field_seed)
      for (space in list(s, unseeded)) close(space)
      call_routine("simplex_sample_close", h)
    }
  }
})

test_that("a space read back from a file, or sent to a worker, samples the same field", {
  pts <- list(c(0.3, -12.5, 40.25), c(1.5, 0.125, -7), c(2, 3, 0.5))
  s <- noise_space("smooth", 3, seed = 8)
  ref <- do.call(noise_sample, c(list(s), pts))
  path <- tempfile(fileext = ".rds")
  on.exit(unlink(path))
  saveRDS(s, path)
  restored <- readRDS(path)
  expect_true(is_open(restored))
  expect_output(print(restored),
    "<nimbrel_space: smooth, 3 dimensions, open, tables built on first use>", fixed = TRUE)
  expect_equal(draws_taken(v <- do.call(noise_sample, c(list(restored), pts))), 0)
  expect_identical(v, ref)
  expect_output(print(restored), "open, tables live", fixed = TRUE)
  expect_identical(fractal_sample(restored, pts[[1]], pts[[2]], pts[[3]]),
    fractal_sample(s, pts[[1]], pts[[2]], pts[[3]]))
  close(restored)
  expect_true(is_open(s))
  close(s)
  # A space saved after closing stays closed.
  saveRDS(s, path)
  expect_error(noise_sample(readRDS(path), 1, 2, 3), "`space` is closed.", fixed = TRUE)
})

test_that("a space sent to a PSOCK worker samples the same field there", {
  skip_on_cran()
  lib <- dirname(find.package("nimbrel2"))
  skip_if_not(file.exists(file.path(lib, "nimbrel2", "Meta", "package.rds")),
    "nimbrel2 is not loaded from an installed library")
  cl <- parallel::makePSOCKcluster(1)
  on.exit(parallel::stopCluster(cl))
  parallel::clusterCall(cl, function(lib) .libPaths(c(lib, .libPaths())), lib)
  parallel::clusterSetRNGStream(cl, 1)
  s <- noise_space("fast", 2, seed = 12)
  x <- c(0.5, -3.25, 100.5)
  worker <- parallel::clusterCall(cl, function(space, x) {
    seeded <- nimbrel2::noise_space("fast", 2, seed = 12)
    list(sent = nimbrel2::noise_sample(space, x, 0.5),
      seeded = nimbrel2::noise_sample(seeded, x, 0.5))
  }, s, x)[[1]]
  expect_identical(worker$sent, noise_sample(s, x, 0.5))
  expect_identical(worker$seeded, noise_sample(s, x, 0.5))
  close(s)
})

test_that("print, format and summary show the variant, the dimensions and the state", {
  s <- noise_space("smooth", 4, seed = 2026)
  expect_identical(format(s), "<nimbrel_space: smooth, 4 dimensions, open, tables live>")
  expect_output(print(s), format(s), fixed = TRUE)
  info <- summary(s)
  expect_s3_class(info, "summary.nimbrel_space")
  expect_identical(info[c("type", "dimensions", "open", "tables_live")],
    list(type = "smooth", dimensions = 4L, open = TRUE, tables_live = TRUE))
  expect_output(print(info), "Field seed: 3000779708", fixed = TRUE)
  close(s)
  expect_identical(format(s), "<nimbrel_space: smooth, 4 dimensions, closed>")
  expect_output(print(summary(s)), "State: closed", fixed = TRUE)
})

test_that("close is idempotent and sampling a closed space is an error", {
  s <- noise_space()
  expect_true(is_open(s))
  expect_null(close(s))
  expect_false(is_open(s))
  expect_null(close(s))
  expect_error(noise_sample(s, 1, 1), "`space` is closed")
})

test_that("no binding of a space can be changed, in the space or in a copy read from a file", {
  s <- noise_space("smooth", 2, seed = 4)
  path <- tempfile(fileext = ".rds")
  on.exit(unlink(path))
  saveRDS(s, path)
  restored <- readRDS(path)
  value <- noise_sample(s, 0.5, 1.5)
  for (space in list(s, restored)) {
    names <- ls(space, all.names = TRUE)
    expect_true(all(vapply(names, bindingIsLocked, TRUE, env = space)))
    for (name in names) {
      expect_error(assign(name, NULL, envir = space), "locked binding", info = name)
    }
    expect_error(assign("handle", NULL, envir = space), "locked environment")
    expect_error(rm("state", envir = space), "locked environment")
    # What changes still changes: the tables are built, used and freed.
    expect_identical(noise_sample(space, 0.5, 1.5), value)
    expect_match(format(space), "tables live")
    close(space)
    expect_false(is_open(space))
  }
})

test_that("spaces saved by version 0.3.0 load, sample the same field and close", {
  saved <- readRDS(test_path("fixtures", "space-0.3.0.rds"))
  space <- saved$space
  expect_identical(format(space),
    "<nimbrel_space: smooth, 3 dimensions, open, tables built on first use>")
  count <- open_space_count()
  expect_identical(noise_sample(space, saved$x, saved$y, saved$z), saved$values)
  fresh <- noise_space("smooth", 3, seed = 7)
  expect_identical(noise_sample(fresh, saved$x, saved$y, saved$z), saved$values)
  expect_identical(noise_grid(c(3, 4, 2), 0.3, space = space),
    noise_grid(c(3, 4, 2), 0.3, "smooth", seed = 7))
  expect_identical(summary(space)$field_seed, summary(fresh)$field_seed)
  expect_identical(open_space_count(), count + 2L)
  for (s in list(space, fresh)) close(s)
  expect_identical(open_space_count(), count)
  expect_error(noise_sample(space, 1, 2, 3), "`space` is closed.", fixed = TRUE)
  expect_false(is_open(saved$closed))
  expect_error(noise_sample(saved$closed, 1, 2), "`space` is closed.", fixed = TRUE)
})

test_that("an object of the class that is not a whole space is called damaged", {
  broken_state <- noise_space(seed = 1)
  close(broken_state)
  assign("handle", NULL, envir = broken_state$state)
  old <- readRDS(test_path("fixtures", "space-0.3.0.rds"))$space
  assign("handle", NULL, envir = old)
  cases <- list(
    list(structure(list(), class = "nimbrel_space"), "it is not an environment"),
    list(broken_state, "its `handle` is not what `noise_space()` made"),
    list(old, "its `handle` is not what `noise_space()` made")
  )
  for (case in cases) {
    for (f in list(is_open, close, function(s) noise_sample(s, 1, 2))) {
      err <- expect_error(f(case[[1]]), "is a damaged noise space: ", fixed = TRUE)
      expect_match(conditionMessage(err), case[[2]], fixed = TRUE)
      expect_no_match(conditionMessage(err), "It is a", fixed = TRUE)
    }
  }
})
