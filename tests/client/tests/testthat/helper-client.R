# The values at the edges of the noise's domain: missing and infinite
# coordinates, signed zeros, subnormals, lattice points, and magnitudes at
# and beyond the range the noise evaluates.
edge_values <- c(NA, NaN, Inf, -Inf, 0, -0, 5e-324, -5e-324, 1e-300, 0.5, -0.5, 1, -3,
  2^31, -2^31, 1.2e9, -1.2e9, 2.4e8, -2.4e8, 1e10, 1e300, -1e300, .Machine$double.xmax)

# n points of d coordinates over 2000 lattice units, one in a hundred of
# their coordinates an edge value.
points <- function(n, d, seed = 1) {
  withr::with_seed(seed, lapply(seq_len(d), function(k) {
    v <- runif(n, -1000, 1000)
    edge <- sample.int(n, n %/% 100)
    v[edge] <- sample(edge_values, length(edge), replace = TRUE)
    v
  }))
}

# Every field of the interface: both variants in every dimension count,
# and smooth 3D and 4D noise in its continuous form.
fields <- c(
  unlist(lapply(c("fast", "smooth"), function(v) lapply(2:4, function(d) field(v, d, seed = 7L))),
    recursive = FALSE),
  list(field("smooth", 3, seed = 7L, continuous = TRUE), field("smooth", 4, seed = 7L,
    continuous = TRUE))
)
field_name <- function(f) {
  sprintf("%s %dD%s", f$variant, f$dimensions, if (isTRUE(f$continuous)) " continuous" else "")
}

# The field's space in R.
r_space <- function(f) {
  nimbrel2::noise_space(f$variant, f$dimensions, seed = f$seed, continuous = f$continuous)
}

# An R function of nimbrel2's at the points, as a space of field f gives it,
# without the warning about points beyond the range.
r_sample <- function(fun, f, coords, ...) {
  space <- r_space(f)
  on.exit(close(space))
  withCallingHandlers(do.call(fun, c(list(space), unname(coords), list(...))),
    nimbrel2_reach_warning = function(w) invokeRestart("muffleWarning"))
}

# Identical to the last bit (identical() alone takes -0 for 0).
expect_bits <- function(object, expected, info = NULL) {
  same <- identical(object, expected, num.eq = FALSE)
  where <- ""
  if (!same && length(object) == length(expected) && is.double(object)) {
    a <- matrix(writeBin(as.vector(object), raw()), 8)
    b <- matrix(writeBin(as.vector(expected), raw()), 8)
    differ <- which(colSums(a != b) > 0)
    where <- sprintf(": %d differ, the first at %d (%.17g, not %.17g)", length(differ),
      differ[1], object[differ[1]], expected[differ[1]])
  }
  expect(same, paste0("not the same bits", where, if (!is.null(info)) paste0(" [", info, "]")))
  invisible(object)
}
