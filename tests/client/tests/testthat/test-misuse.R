test_that("the constructors refuse what noise_space() refuses, with NULL", {
  refused <- list(
    field("Fast", 2), field("", 2), field(NULL, 2), field("smoothly", 3),
    field("fast", 1), field("smooth", 5), field("fast", NA),
    field("fast", 2, seed = NA),
    field("smooth", 3, field_seed = -1), field("smooth", 3, field_seed = 2^32),
    field("smooth", 3, field_seed = 0.5), field("fast", 2, field_seed = NaN),
    field("fast", 2, field_seed = Inf)
  )
  for (f in refused) expect_false(space_made(f), info = deparse(f))
  accepted <- list(
    field("F", 2), field("S", 4), field("fast", 3, continuous = TRUE),
    field("smooth", 2, field_seed = 0), field("smooth", 4, field_seed = 2^32 - 1),
    field("fast", 2, seed = -.Machine$integer.max)
  )
  for (f in accepted) expect_true(space_made(f), info = deparse(f))
})

test_that("misused sampling calls give NA, never a crash", {
  coords <- points(100, 4)
  all_na <- rep(NA_real_, 100)
  # The per-point function of another dimension count, and a NULL space.
  expect_bits(client_noise(field("fast", 3), coords[1:2]), all_na)
  expect_bits(client_noise(field("smooth", 2), coords), all_na)
  expect_bits(client_noise(field("fast", 1), coords[1:2]), all_na)
  expect_bits(client_noise(field("fast", 1), coords[1:2], chunk = 10), all_na)
  # A coordinate array the space needs, given as NULL; one it does not
  # need changes nothing.
  expect_bits(client_noise(field("smooth", 4), coords, chunk = 10, drop = 4), all_na)
  expect_bits(client_noise(field("fast", 2), coords[1:3], chunk = 10, drop = 3),
    client_noise(field("fast", 2), coords[1:2]))
})

test_that("fractal options that fractal_sample() refuses give -1 and NA", {
  f <- field("smooth", 2)
  coords <- points(50, 2)
  defaults <- list(octaves = 4L, lacunarity = 2, gain = 0.5, fractal = "fbm")
  refused <- list(
    list(octaves = 0L), list(octaves = -3L), list(lacunarity = 0), list(lacunarity = -2),
    list(lacunarity = Inf), list(lacunarity = NaN), list(gain = 0), list(gain = NA_real_),
    list(fractal = "FBM"), list(fractal = "perlin"), list(octaves = 962L)
  )
  for (change in refused) {
    o <- utils::modifyList(defaults, change)
    info <- deparse(change)
    expect_error(do.call(r_sample, c(list(nimbrel2::fractal_sample, f, coords), o)),
      info = info)
    got <- client_fractal(f, coords, o)
    expect_identical(got$status, -1L, info = info)
    expect_true(all(is.na(got$values)), info = info)
  }
  # No fractal form at all.
  o <- defaults
  o["fractal"] <- list(NULL)
  expect_identical(client_fractal(f, coords, o)$status, -1L)
  # The largest count of octaves R allows is allowed here too.
  o <- utils::modifyList(defaults, list(octaves = 961L))
  expect_bits(client_fractal(f, coords, o, derivatives = FALSE)$values[, 1],
    do.call(r_sample, c(list(nimbrel2::fractal_sample, f, coords), o)))
})
