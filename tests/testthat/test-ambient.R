# The noise at points times a frequency, from a space opened with `seed`;
# `coords` holds 2 to 4 coordinates.
sampled <- function(type, seed, coords, frequency) {
  space <- noise_space(type, length(coords), seed)
  on.exit(close(space))
  noise_sample(space, data.frame(lapply(coords, `*`, frequency)))
}

test_that("the generator is noise_sample at coordinates times frequency, from the seed's space", {
  x <- c(0.3, -12.5, 40.25, 7)
  y <- c(1.5, 0.125, -7, 3)
  z <- c(2, 3, 0.5, -1)
  t <- c(-4, 9.5, 0, 2.75)
  cases <- list(
    # type, seed, the generator's coordinates, frequency
    list("fast", 1, list(x = x, y = y), 1),
    list("smooth", 2147483647, list(x = x, y = y), 0.37),
    list("fast", -2147483647, list(x = x, y = y, z = z), 2.5),
    list("smooth", 0, list(x = x, y = y, z = z), 1e-3),
    list("fast", 77L, list(x = x, y = y, z = z, t = t), 0.5),
    list("smooth", -5, list(x = x, y = y, z = z, t = t), 3)
  )
  for (case in cases) {
    coords <- case[[3]]
    got <- do.call(gen_nimbrel,
      c(coords, list(frequency = case[[4]], seed = case[[2]], type = case[[1]])))
    expect_identical(got, sampled(case[[1]], case[[2]], unname(coords), case[[4]]),
      info = deparse(case[-3]))
  }
  # y is 0 when left out, and a coordinate of length 1 is recycled.
  expect_identical(gen_nimbrel(x, frequency = 2, seed = 4), sampled("fast", 4, list(x, 0 * x), 2))
  expect_identical(gen_nimbrel(x, 0.5, z = 1, seed = 4),
    sampled("fast", 4, list(x, 0.5, rep(1, 4)), 1))
  # Integer coordinates are read as doubles.
  expect_identical(gen_nimbrel(1:3, 3:1, frequency = 0.1, seed = 4),
    sampled("fast", 4, list(1:3, 3:1), 0.1))
})

test_that("a seed leaves the random stream alone; no seed takes one draw, as a space does", {
  expect_equal(draws_taken(gen_nimbrel(1.5, 2.5, seed = 3)), 0)
  expect_equal(draws_taken(gen_nimbrel(1.5, 2.5)), 1)
  set.seed(12)
  unseeded <- gen_nimbrel(c(1.5, 3), 2.5, frequency = 0.5, type = "smooth")
  set.seed(12)
  space <- noise_space("smooth", 2)
  expect_identical(unseeded, noise_sample(space, c(0.75, 1.5), 1.25))
  close(space)
})

test_that("the generator keeps a few spaces open, and still gives each seed's field", {
  x <- c(0.5, 7.25)
  first <- lapply(1:20, function(seed) gen_nimbrel(x, 1, seed = seed, type = "smooth"))
  open_before <- open_space_count()
  again <- lapply(c(20:1, 1:20), function(seed) gen_nimbrel(x, 1, seed = seed, type = "smooth"))
  expect_identical(again, c(rev(first), first))
  expect_lte(open_space_count(), open_before + 8)
  # Variants and dimension counts are fields of their own.
  expect_false(identical(gen_nimbrel(x, 1, seed = 3, type = "fast"), first[[3]]))
  expect_false(identical(gen_nimbrel(x, 1, 0, seed = 3, type = "smooth"), first[[3]]))
})

test_that("ambient::fracture() sums the generator's octaves, each a field of its own", {
  skip_if_not_installed("ambient")
  x <- c(0.3, -12.5, 40.25, 7)
  y <- c(1.5, 0.125, -7, 3)
  calls <- list()
  recorded <- function(..., frequency, seed) {
    calls[[length(calls) + 1]] <<- list(frequency = frequency, seed = seed)
    gen_nimbrel(..., frequency = frequency, seed = seed)
  }
  for (seed in list(11, NULL)) {
    calls <- list()
    got <- ambient::fracture(recorded, ambient::fbm, octaves = 4, x = x, y = y, seed = seed,
      type = "smooth")
    expect_identical(vapply(calls, `[[`, double(1), "frequency"), c(1, 2, 4, 8))
    seeds <- lapply(calls, `[[`, "seed")
    expect_length(unique(seeds), 4)
    # fbm: octave i weighted by 0.5^(i - 1), summed from the first.
    expected <- 0
    for (i in 1:4) {
      expected <- expected + sampled("smooth", seeds[[i]], list(x, y), 2^(i - 1)) * 0.5^(i - 1)
    }
    expect_identical(got, expected)
  }
})

test_that("ambient's gradient and curl are differences of the generator's noise", {
  skip_if_not_installed("ambient")
  x <- c(0.3, -2.5, 4.25)
  y <- c(1.5, 0.125, -7)
  d <- 1e-3
  n <- function(x, y) sampled("fast", 9, list(x, y), 0.8)
  gradient <- ambient::gradient_noise(gen_nimbrel, x, y, seed = 9, delta = d, frequency = 0.8)
  expect_identical(gradient, data.frame(
    x = (n(x + d, y) - n(x - d, y)) / (2 * d),
    y = (n(x, y + d) - n(x, y - d)) / (2 * d)))
  curl <- ambient::curl_noise(gen_nimbrel, x, y, seed = 9, delta = d, frequency = 0.8)
  expect_identical(curl, data.frame(x = -gradient$y, y = gradient$x))
})

test_that("a long_grid() and dplyr::mutate() pipeline takes the generator unchanged", {
  skip_if_not_installed("ambient")
  skip_if_not_installed("dplyr")
  grid <- ambient::long_grid(seq(-1, 1, length.out = 7), seq(0, 2, length.out = 5))
  out <- dplyr::mutate(grid,
    plain = gen_nimbrel(x, y, frequency = 3, seed = 2),
    rough = ambient::fracture(gen_nimbrel, ambient::ridged, octaves = 3, x = x, y = y,
      freq_init = 3, seed = 2, type = "smooth"))
  expect_identical(out$plain, sampled("fast", 2, list(grid$x, grid$y), 3))
  expect_true(all(is.finite(out$rough)))
  expect_false(isTRUE(all.equal(out$rough, out$plain)))
})
