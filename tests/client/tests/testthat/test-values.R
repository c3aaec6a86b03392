test_that("every field gives noise_sample()'s bits per point and in batches, on threads too", {
  for (f in fields) {
    coords <- points(1e6, f$dimensions)
    expected <- r_sample(nimbrel2::noise_sample, f, coords)
    name <- field_name(f)
    expect_bits(client_noise(f, coords), expected, name)
    expect_bits(client_noise(f, coords, chunk = 1000), expected, name)
    expect_bits(client_noise(f, coords, threads = 4), expected, name)
    expect_bits(client_noise(f, coords, chunk = 777, threads = 4), expected, name)
  }
})

fractal_options <- list(
  list(octaves = 1L, lacunarity = 2, gain = 0.5, fractal = "fbm"),
  list(octaves = 4L, lacunarity = 2, gain = 0.5, fractal = "fbm"),
  list(octaves = 3L, lacunarity = 1.7, gain = 0.6, fractal = "billow"),
  list(octaves = 5L, lacunarity = 2.3, gain = 0.45, fractal = "ridged"),
  list(octaves = 1L, lacunarity = 2, gain = 0.5, fractal = "ridged")
)

test_that("derivatives and fractal sums are gradient_sample()'s and fractal_sample()'s bits", {
  derivative_names <- c("value", "dx", "dy", "dz", "dw")
  for (f in fields) {
    coords <- points(2e4, f$dimensions, seed = 2)
    columns <- list(NULL, derivative_names[seq_len(f$dimensions + 1)])
    expected <- r_sample(nimbrel2::gradient_sample, f, coords)
    got <- client_fractal(f, coords, threads = 2)
    expect_identical(got$status, 0L)
    expect_bits(`dimnames<-`(got$values, columns), expected, field_name(f))
    for (o in fractal_options) {
      info <- paste(field_name(f), o$octaves, o$fractal)
      expected <- do.call(r_sample, c(list(nimbrel2::gradient_sample, f, coords), o))
      got <- client_fractal(f, coords, o, threads = 2)
      expect_identical(got$status, 0L)
      expect_bits(`dimnames<-`(got$values, columns), expected, info)
      expected <- do.call(r_sample, c(list(nimbrel2::fractal_sample, f, coords), o))
      got <- client_fractal(f, coords, o, derivatives = FALSE)
      expect_bits(as.vector(got$values), expected, info)
    }
  }
})

test_that("a seed gives the field seed of set.seed(), and a field seed the space's field", {
  top <- .Machine$integer.max
  seeds <- c(0L, 1L, -1L, 2026L, top, -top)
  r_draw <- function(s) {
    withr::with_seed(s, trunc(runif(1) * 2^32), .rng_kind = "Mersenne-Twister",
      .rng_normal_kind = "Inversion", .rng_sample_kind = "Rejection")
  }
  expect_identical(client_field_seed(seeds), vapply(seeds, r_draw, double(1)))
  expect_identical(client_field_seed(NA_integer_), -1)
  # A space drawn from the session's stream, in its continuous form,
  # sampled natively from its recorded field seed.
  space <- withr::with_seed(3, nimbrel2::noise_space("smooth", 3, continuous = TRUE))
  on.exit(close(space))
  coords <- points(1e4, 3, seed = 4)
  f <- field("smooth", 3, continuous = TRUE, field_seed = summary(space)$field_seed)
  expected <- suppressWarnings(nimbrel2::noise_sample(space, coords[[1]], coords[[2]],
    coords[[3]]))
  expect_bits(client_noise(f, coords, chunk = 500), expected)
})

test_that("spaces made and freed on several threads at once hold their seeds' fields", {
  seeds <- c(1:12, -5L, .Machine$integer.max)
  for (f in list(field("smooth", 2), field("fast", 4))) {
    coords <- points(2000, f$dimensions, seed = 5)
    got <- spaces_on_threads(f$variant, seeds, coords, threads = 4)
    expected <- vapply(seeds, function(s) {
      f$seed <- s
      r_sample(nimbrel2::noise_sample, f, coords)
    }, double(2000))
    expect_bits(got, expected, field_name(f))
  }
})
