package java.lang;

// Not generic: compareTo takes an Object in its descriptor, as in CLDC.
public interface Comparable {
    int compareTo(Object other);
}
