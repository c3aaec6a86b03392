# Decorrelated copies of one field, for curl_*() and warp_*(): copy k is
# the field shifted by row k of this matrix (one column per coordinate),
# tens of lattice units away from the field itself and from each other, so
# that the copies are as good as independent fields, and close enough to
# the origin to lose no precision.
field_offsets <- rbind(
  c(37.1, -91.3, 63.7, -17.9),
  c(-83.9, 29.3, -41.1, 97.7),
  c(59.3, 71.9, -23.3, -61.1),
  c(-13.7, -47.9, 89.1, 31.3)
)

# The largest shift of the copies in a call with `dimensions` coordinates.
largest_offset <- function(dimensions) max(abs(field_offsets[, seq_len(dimensions)]))
