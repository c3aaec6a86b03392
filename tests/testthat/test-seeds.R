# Every exported function that opens a space, as a function of `seed`,
# returning values that show its field.
seeded_calls <- list(
  noise_space = function(seed = NULL) {
    s <- noise_space("smooth", 3, seed)
    on.exit(close(s))
    noise_sample(s, c(0.1, 2.5, -7), 0.3, -1)
  },
  noise_grid = function(seed = NULL) noise_grid(c(5, 4), seed = seed),
  fractal_grid = function(seed = NULL) fractal_grid(c(4, 3, 2), type = "smooth", seed = seed),
  noise_tileable = function(seed = NULL) noise_tileable(c(4, 4), seed = seed),
  noise_loop = function(seed = NULL) noise_loop(4, frames = 3, seed = seed)
)

test_that("each function takes one draw, or none with a seed, and frees its space", {
  for (name in names(seeded_calls)) {
    f <- seeded_calls[[name]]
    open_before <- open_space_count()
    expect_equal(draws_taken(f()), 1, info = name)
    expect_equal(draws_taken(f(seed = 8)), 0, info = name)
    # set.seed() repeats a field, and the next draw gives another.
    set.seed(8)
    first <- f()
    second <- f()
    set.seed(8)
    expect_identical(f(), first, info = name)
    expect_false(identical(first, second), info = name)
    expect_identical(f(seed = 8), f(seed = 8), info = name)
    expect_false(identical(f(seed = 8), f(seed = 9)), info = name)
    expect_identical(open_space_count(), open_before, info = name)
  }
})

test_that("a seed gives the same values whatever the session's generator kinds", {
  old <- RNGkind()
  on.exit(RNGkind(old[1], old[2], old[3]))
  RNGkind("default", "default", "default")
  expected <- lapply(seeded_calls, function(f) f(seed = 2026))
  # The field seed the evaluators' fixture was made with, for seed 2026.
  fixture_seed <- read.csv(test_path("fixtures", "evaluators.csv"))$space_seed[1]
  kinds <- list(
    c("L'Ecuyer-CMRG", "Box-Muller", "Rejection"),
    c("Knuth-TAOCP-2002", "Ahrens-Dieter", "Rounding"),
    c("Wichmann-Hill", "Kinderman-Ramage", "Rejection")
  )
  for (k in kinds) {
    suppressWarnings(RNGkind(k[1], k[2], k[3]))
    set.seed(5)
    before <- rng_state()
    for (name in names(seeded_calls)) {
      expect_identical(seeded_calls[[name]](seed = 2026), expected[[name]],
        info = paste(k[1], name))
    }
    s <- noise_space(seed = 2026)
    expect_identical(summary(s)$field_seed, fixture_seed, info = k[1])
    close(s)
    # The caller's kinds and stream are as they were.
    expect_identical(RNGkind(), k)
    expect_identical(rng_state(), before, info = k[1])
  }
})

test_that("a seed's field seed is R's own draw after set.seed(), bit for bit", {
  old <- RNGkind()
  on.exit(RNGkind(old[1], old[2], old[3]))
  r_draw <- function(s) {
    set.seed(s, kind = "Mersenne-Twister", normal.kind = "Inversion", sample.kind = "Rejection")
    trunc(runif(1) * 2^32)
  }
  set.seed(1)
  top <- .Machine$integer.max
  seeds <- c(0, 1, -1, 2, -2, top, -top, top - 1, -top + 1, 2026, round(runif(5000, -top, top)))
  expected <- vapply(seeds, r_draw, double(1))
  expect_identical(vapply(seeds, function(s) call_routine("field_seed", s), double(1)), expected)
  # An integer seed is the same seed, and the spaces and grids draw the same.
  expect_identical(call_routine("field_seed", -7L), r_draw(-7))
  s <- noise_space(seed = -7L)
  expect_identical(summary(s)$field_seed, r_draw(-7))
  close(s)
  s <- noise_space(seed = top)
  expect_identical(summary(s)$field_seed, r_draw(top))
  expect_identical(noise_grid(c(3, 2), seed = top), noise_grid(c(3, 2), space = s))
  close(s)
})

test_that("a seed neither reads nor writes the session's generator", {
  old <- RNGkind()
  on.exit(RNGkind(old[1], old[2], old[3]))
  env <- globalenv()
  # A sampler whose restoring would warn again, and then no stream at all:
  # RNGkind() itself would make one, so the kinds are read after.
  kinds <- c("Wichmann-Hill", "Box-Muller", "Rounding")
  suppressWarnings(RNGkind(kinds[1], kinds[2], kinds[3]))
  for (name in names(seeded_calls)) {
    set.seed(6)
    before <- rng_state()
    expect_no_warning(seeded_calls[[name]](seed = 31))
    expect_identical(rng_state(), before, info = name)
    rm(".Random.seed", envir = env)
    seeded_calls[[name]](seed = 31)
    expect_false(exists(".Random.seed", envir = env), info = name)
    expect_identical(RNGkind(), kinds, info = name)
  }
})
