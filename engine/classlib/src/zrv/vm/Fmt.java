package zrv.vm;

// The formatter behind String.format and PrintStream.printf.
// FIXME: the conversions are not here yet; format fails loudly until they are.
public final class Fmt {
    private Fmt() {
    }

    public static String format(String format, Object[] args) {
        if (format == null)
            throw new NullPointerException();
        throw new UnsupportedOperationException("formatted output is not available");
    }
}
