# The client's routines. heights() and slopes() (from R/cpp11.R) are the
# vignette's examples; the rest are the loops the tests run.

heights <- function(seed, x, y, threads = 2L) {
  .Call(heights_c, as.integer(seed), as.double(x), as.double(y), as.integer(threads))
}

# A field as the C code reads it: a constructor's arguments.
field <- function(variant, dimensions, seed = 1L, continuous = FALSE, field_seed = NULL) {
  list(variant = variant, dimensions = as.integer(dimensions), seed = as.integer(seed),
    continuous = continuous, field_seed = field_seed)
}

space_made <- function(field) .Call(client_space_made_c, field)

client_field_seed <- function(seeds) .Call(client_field_seed_c, as.integer(seeds))

client_abi <- function() .Call(client_abi_c)

client_abi_other <- function() .Call(client_abi_other_c)

# chunk 0: the per-point functions; else batches of `chunk` points.
client_noise <- function(field, coords, chunk = 0L, threads = 1L, drop = 0L) {
  .Call(client_noise_c, field, coords, as.integer(chunk), as.integer(threads), as.integer(drop))
}

# list(status, values): values a matrix with a column for the value and,
# with `derivatives`, one per coordinate.
client_fractal <- function(field, coords, options = NULL, derivatives = TRUE, threads = 1L) {
  got <- .Call(client_fractal_c, field, coords, options, derivatives, as.integer(threads))
  list(status = got[[1]], values = got[[2]])
}

spaces_on_threads <- function(variant, seeds, coords, threads = 4L) {
  .Call(client_spaces_on_threads_c, variant, as.integer(seeds), coords, as.integer(threads))
}
