SELECT * FROM t WHERE a=:A AND b='x:y' -- :C
 AND c=:C_1 /* :D */ AND `:e`="q\":r" # :z