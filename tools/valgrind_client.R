# Calls every function of nimbrel2's C interface through the client package
# of tests/client, misuse included, on small inputs, each against the R
# functions' values; tools/valgrind.sh runs it under valgrind, so that a
# space that make and free leave behind, or a read out of bounds, is
# found. Prints "valgrind client: N passed, M failed".
ns <- asNamespace("nimbrel2client")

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
r_values <- function(fun, f, coords, ...) {
  space <- nimbrel2::noise_space(f$variant, f$dimensions, seed = f$seed,
    continuous = f$continuous)
  on.exit(close(space))
  suppressWarnings(do.call(fun, c(list(space), unname(coords), list(...))))
}
same <- function(a, b) identical(unname(a), unname(b), num.eq = FALSE)

odd <- c(0.5, -1.25, NA, NaN, Inf, -Inf, 1e300, -0.0, 2^31, 5e-324)
ridged <- list(octaves = 3L, lacunarity = 2, gain = 0.5, fractal = "ridged")
set.seed(1)
for (variant in c("fast", "smooth")) {
  for (d in 2:4) {
    for (continuous in c(FALSE, TRUE)) {
      f <- ns$field(variant, d, seed = 7L, continuous = continuous)
      what <- paste(variant, d, continuous)
      coords <- lapply(seq_len(d), function(k) c(runif(200, -100, 100), sample(odd)))
      noise <- r_values(nimbrel2::noise_sample, f, coords)
      check(same(ns$client_noise(f, coords), noise), paste(what, "per point"))
      check(same(ns$client_noise(f, coords, chunk = 64, threads = 2), noise),
        paste(what, "batches"))
      check(same(ns$client_fractal(f, coords)$values,
        r_values(nimbrel2::gradient_sample, f, coords)), paste(what, "derivatives"))
      got <- ns$client_fractal(f, coords, ridged, threads = 2)
      check(same(got$values, do.call(r_values, c(list(nimbrel2::gradient_sample, f, coords),
        ridged))), paste(what, "fractal"))
    }
  }
}
coords <- lapply(1:3, function(k) runif(50))
got <- ns$spaces_on_threads("smooth", 1:6, coords, threads = 3)
check(same(got[, 6], r_values(nimbrel2::noise_sample, ns$field("smooth", 3, seed = 6L), coords)),
  "spaces on threads")
# Misuse: refused spaces, NULL spaces, a missing array, refused options.
check(!ns$space_made(ns$field("fast", 5)), "refused dimensions")
check(!ns$space_made(ns$field("fast", 2, field_seed = 2^32)), "refused field seed")
check(all(is.na(ns$client_noise(ns$field("fast", 5), coords[1:2], chunk = 10))), "NULL space")
check(all(is.na(ns$client_noise(ns$field("smooth", 3), coords, chunk = 10, drop = 2))),
  "missing array")
got <- ns$client_fractal(ns$field("fast", 3), coords, utils::modifyList(ridged, list(gain = -1)))
check(got$status == -1L && all(is.na(got$values)), "refused options")
check(inherits(try(ns$client_abi_other(), silent = TRUE), "try-error"), "other version")
# The vignette's clients.
x <- runif(3000)
y <- runif(3000)
check(same(ns$heights(1, x, y), r_values(nimbrel2::fractal_sample, ns$field("smooth", 2),
  list(x, y), octaves = 5)), "heights")
check(same(do.call(cbind, ns$slopes(1L, x, y)), r_values(nimbrel2::gradient_sample,
  ns$field("fast", 2), list(x, y))), "slopes")

cat(sprintf("valgrind client: %d passed, %d failed\n", passed, failed))
quit(save = "no", status = if (failed > 0) 1 else 0)
