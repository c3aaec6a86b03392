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

# Spaces from a given seed, the refused seeds, and the count of live spaces.
count <- call_routine("simplex_space_count_")
for (type in c("F", "S")) {
  h <- call_routine("simplex_space_seeded_", type, 4L, 4294967295)
  v <- call_routine("simplex_sample_space_4d", h, odd, odd, odd, odd)
  check(is.double(v) && length(v) == length(odd), paste(type, "seeded"))
  check(identical(call_routine("simplex_space_count_"), count + 1L), paste(type, "count"))
  invisible(call_routine("simplex_sample_close", h))
}
for (seed in list(-1, 2^32, NaN, 0.5)) {
  fails_with(call_routine("simplex_space_seeded_", "S", 2L, seed), "Seed out of range")
}
fails_with(call_routine("simplex_space_seeded_", "S", 7L, 1), "Dimensions out of range!")
fails_with(call_routine("simplex_space_seeded_", "S", 2L, "1"), "Expected single double value")
check(identical(call_routine("simplex_space_count_"), count), "count after the refused seeds")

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
